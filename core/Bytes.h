#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

// kadrix keeps paths and texts as bytes in the locale's encoding; these convert them at the
// edge to Qt, the way Qt itself converts file names.
inline QString FromBytes(const std::string& s)
{
    return QFile::decodeName(QByteArray::fromStdString(s));
}

inline std::string ToBytes(const QString& s)
{
    return QFile::encodeName(s).toStdString();
}
