#pragma once

// fontconfig's answer for the subtitle font, kept between runs (Linux only, like OsLinux.cpp).
// fontconfig's first match costs several milliseconds of reading its configuration and caches,
// more than the rest of kadrix's way to the player together; the cached answer costs one stat
// of each file and folder that answer came from.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What one live match found: the font file (empty when nothing matched), every file and folder
// fontconfig read or would read to find it, present or not, and the file's family name.
struct TFontMatch {
    std::string File;
    std::vector<std::string> Inputs;
    std::string Family {};
};

// The answer a start uses: the file for mplayer, its family for mpv.
struct TFoundFont {
    std::string File;
    std::string Family;
};

// Asks fontconfig for the file of family, loading the library for this call; none when the
// library, or one of the functions used, is not there.
std::optional<TFontMatch> LiveFontMatch(const std::string& family, const char* library = "libfontconfig.so.1");

using TLiveFontMatch = std::function<std::optional<TFontMatch>(const std::string& family)>;

// Where this program's answer is kept: $XDG_CACHE_HOME/kadrix/subtitle-font-PROGRAM, under
// ~/.cache when the variable is unset or not absolute; empty without an absolute HOME.
std::string FontCachePath();

// The font for family: from cacheFile while every input it was found from is as recorded and
// was already old enough at the time, else from live, which is then written to cacheFile for
// the next run. now is the wall clock; an empty cacheFile always asks live. The cache is used and
// written only while it and its folder are this user's and no one else may write them; anything
// but a file at its name is a miss, and is left as it is.
TFoundFont CachedFont(const std::string& cacheFile, const std::string& family, const TLiveFontMatch& live,
    timespec now);
