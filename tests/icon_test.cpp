// The icon built into the program: both sizes load from the resources without pulling in the
// image-format plugins (start-up pays for every library loaded), and they are what kadrix.svg
// renders to today, so the pictures cannot fall behind the drawing.
#include "qt/KadrixIcon.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool ImagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

TEST(KadrixIcon, LoadsWithoutImagePluginsAndHoldsTheSvgRenderedAtBothSizes)
{
    // Before anything else here reads an image.
    const QIcon icon = KadrixIcon();
    EXPECT_FALSE(ImagePluginLoaded());
    ASSERT_FALSE(icon.isNull());

    QTemporaryDir dir;
    for (const int size : {64, 128}) {
        SCOPED_TRACE(size);
        const QString rendered = dir.filePath(QStringLiteral("%1.png").arg(size));
        const QString side = QString::number(size);
        ASSERT_EQ(QProcess::execute(QStringLiteral("rsvg-convert"),
                                    {QStringLiteral("-w"), side, QStringLiteral("-h"), side,
                                     QStringLiteral(SOURCE_DIR "/desktop/kadrix.svg"), QStringLiteral("-o"), rendered}),
                  0);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage built = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(built, QImage(rendered).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

} // namespace
