#pragma once

#include <QString>

#include <string>

// kadrix keeps paths and texts as bytes with no encoding promise: a kadrix.ini from a Windows
// stick holds cp1250 or Latin-1 names, and a Linux file name may be any bytes. These two convert
// them at the widget boundary and back without losing one: valid UTF-8 becomes its text, and
// each byte that is not part of valid UTF-8 becomes the lone surrogate U+DC80 + (byte - 0x80),
// which no valid UTF-8 decodes to and which ToBytes turns back into that byte.
QString FromBytes(const std::string& bytes);
std::string ToBytes(const QString& text);
