// The main window's first paint under Fusion, with the style's images read ahead as the module
// reads them: no image-format plugin is loaded for it (start-up pays for every library loaded),
// and it draws the same pixels as the style's own reading.
#include "qt/KadrixIcon.h"
#include "qt/Unit1.h"
#include "tests/RecordingLauncher.h"
#include "tests/WindowTestKit.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

bool ImagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QImage Painted(Tmain& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(StyleImages, TheFirstPaintLoadsNoImagePluginAndDrawsWhatTheStyleWouldDraw)
{
    ASSERT_FALSE(ImagePluginLoaded());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    TRecordingLauncher launcher;
    TAnsweringFileDialogs fileDialogs;
    TRecordingMessageBoxes messageBoxes;
    TAppState state;
    // As the module does it: before the windows are made, which lay a style of their own over
    // the toolkit's.
    PrimeStyleImages();
    Tmain window(state, launcher, fileDialogs, messageBoxes);

    const QImage primed = Painted(window);
    EXPECT_FALSE(ImagePluginLoaded()) << "the group boxes' frame was looked for among the plugins";

    // Now as the style reads its frame itself.
    QPixmapCache::clear();
    const QImage own = Painted(window);
    EXPECT_TRUE(ImagePluginLoaded()) << "the style no longer reads its frame by name";
    EXPECT_EQ(primed, own);
}

} // namespace
