#pragma once

// fontconfig's answer for the subtitle font (Linux only, like OsLinux.cpp).

#include <optional>
#include <string>
#include <vector>

// What one live match found: the font file (empty when nothing matched) and every file and
// folder fontconfig read or would read to find it, present or not.
struct TFontMatch {
    std::string File;
    std::vector<std::string> Inputs;
};

// Asks fontconfig for the file of family, loading the library for this call; none when the
// library, or one of the functions used, is not there.
std::optional<TFontMatch> LiveFontMatch(const std::string& family, const char* library = "libfontconfig.so.1");
