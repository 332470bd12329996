#include "qt/KadrixIcon.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QString>
#include <QStyle>

#include <cstddef>

namespace {

// Told the format, the reader decodes the PNG at once; left to find out, it would first load
// every image-format plugin there is, which start-up has no time for.
QPixmap Png(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// A number as QPixmap writes it into the names it caches files under: every hex digit of the
// type's width, the lowest first.
template <typename T>
QString CacheHex(T value)
{
    QString digits;
    for (std::size_t i = 0; i < sizeof(T) * 2; ++i, value >>= 4)
        digits += QLatin1Char("0123456789abcdef"[value & 0xF]);
    return digits;
}

} // namespace

QIcon KadrixIcon()
{
    QIcon icon;
    icon.addPixmap(Png(QStringLiteral(":/kadrix/kadrix-64.png")));
    icon.addPixmap(Png(QStringLiteral(":/kadrix/kadrix-128.png")));
    return icon;
}

void PrimeStyleImages()
{
    // Fusion draws a group box's frame from a PNG it loads by name at the first paint, and
    // Qt's reader, not told the format, loads every image-format plugin to ask each about it.
    // Put in the pixmap cache under the name QPixmap looks it up by, it is found there instead.
    // Should a later Qt name it otherwise, the frame is read as before.
    // Seen through any style laid over it, as the shortcut letters' style is.
    const QStyle* style = QApplication::style();
    while (const auto* over = qobject_cast<const QProxyStyle*>(style))
        style = over->baseStyle();
    if (style->name() != QStringLiteral("fusion"))
        return;
    const QFileInfo frame(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    if (!frame.exists())
        return;
    const QString key = QStringLiteral("qt_pixmap") + frame.absoluteFilePath()
        + CacheHex(static_cast<uint>(frame.lastModified().toSecsSinceEpoch()))
        + CacheHex(static_cast<quint64>(frame.size())) + CacheHex(0u);
    if (const QPixmap pixmap = Png(frame.absoluteFilePath()); !pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
}
