#pragma once

// Byte strings that are not all UTF-8, as kadrix.ini files and file names from other systems
// hold them; each path of the program must hand them on unchanged.
#include <string>

struct TByteName {
    const char* name;
    std::string bytes;
};

inline const TByteName kByteNames[] = {
    {"Latin-1 e acute", "/m/caf\xE9.avi"},
    {"Windows-1250 e caron", "/m/\xEC" "as.avi"},
    {"a lone 0x80", "/m/\x80.avi"},
    {"UTF-8 e acute", "/m/caf\xC3\xA9.avi"},
    {"UTF-8 beside a Latin-1 byte", "/m/\xC3\xA9\xE9.avi"},
    {"a four-byte character", "/m/\xF0\x9F\x8E\xAC.avi"},
    {"an overlong slash", "/m/\xC0\xAF.avi"},
    {"an encoded surrogate", "/m/\xED\xB2\x80.avi"},
    {"beyond the last code point", "/m/\xF4\x90\x80\x80.avi"},
    {"the replacement character itself", "/m/\xEF\xBF\xBD.avi"},
    {"a sequence cut short at the end", "/m/a\xE2\x82"},
};
