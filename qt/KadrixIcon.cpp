#include "qt/KadrixIcon.h"

#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace {

// Told the format, the reader decodes the PNG at once; left to find out, it would first load
// every image-format plugin there is, which start-up has no time for.
QPixmap Png(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QIcon KadrixIcon()
{
    QIcon icon;
    icon.addPixmap(Png(QStringLiteral(":/kadrix/kadrix-64.png")));
    icon.addPixmap(Png(QStringLiteral(":/kadrix/kadrix-128.png")));
    return icon;
}
