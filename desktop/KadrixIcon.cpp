/*
 * Builds the program's icon from two embedded PNG sizes.
 */
#include "KadrixIcon.h"

#include <QString>

QIcon KadrixIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/kadrix/kadrix-64.png"));
    icon.addFile(QStringLiteral(":/kadrix/kadrix-128.png"));
    return icon;
}
