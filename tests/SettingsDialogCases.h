#pragma once

// What the settings dialog shows when it comes up and what OK stores, as rows any front end's
// dialog can be checked against.
#include <cstdint>
#include <optional>
#include <string>

struct TSettingsShowCase {
    const char* name;
    std::string playerPath;
    std::string movieDir;
    std::int32_t cacheSize;
    std::int32_t saveRecent;
    // What shows, and what OK then stores without a change.
    std::string cacheText;
    bool checked;
    std::int32_t cacheStored;
    std::int32_t saveRecentStored;
};

inline const TSettingsShowCase kSettingsShowCases[] = {
    {"as saved", "/opt/mplayer/mplayer", "/srv/movies", 4000, 1, "4000", true, 4000, 1},
    {"save recent off", "/opt/mplayer/mplayer", "/srv/movies", 4000, 0, "4000", false, 4000, 0},
    {"a hand-edited 2 means off", "/opt/mplayer/mplayer", "/srv/movies", 4000, 2, "4000", false, 4000, 0},
    {"a cache above the range", "/p", "/m", 50000, 1, "20000", true, 20000, 1},
    {"a cache below the range", "/p", "/m", 5, 1, "100", true, 100, 1},
    {"a negative cache", "/p", "/m", -1, 1, "100", true, 100, 1},
    {"nothing set", "", "", 1000, 1, "1000", true, 1000, 1},
    {"names that are not UTF-8", "/m/caf\xE9/mplayer", "/m/\xEC" "as", 1000, 1, "1000", true, 1000, 1},
};

struct TSettingsStoreCase {
    const char* name;
    std::string typedPlayer;
    std::string typedMovieDir;
    // The cache field's text as it stands when OK reads it: a number confirmed with Enter is
    // taken as typed, since the focus never left the field.
    std::string cacheText;
    bool checked;
    std::int32_t cacheStored;
    std::int32_t saveRecentStored;
};

inline const TSettingsStoreCase kSettingsStoreCases[] = {
    {"a typed 50 with Enter", "/usr/bin/mplayer", "/films", "50", true, 50, 1},
    {"a typed 99999 with Enter", "/usr/bin/mplayer", "/films", "99999", true, 99999, 1},
    {"hexadecimal", "/usr/bin/mplayer", "/films", "$3E8", false, 1000, 0},
    {"no number reads as the minimum", "/usr/bin/mplayer", "/films", "abc", false, 100, 0},
    {"emptied fields", "", "", "2000", true, 2000, 1},
    {"names that are not UTF-8", "/m/\x80/mplayer", "/m/\xC0\xAF", "1000", true, 1000, 1},
};

// A number put into the cache size field, then OK: Enter takes the text as it stands, since the
// focus never leaves the field; a click takes it once leaving the field has brought it in range.
struct TCacheEntryCase {
    const char* name;
    const char* text;
    bool pasted; // typed keys, or put in whole as a paste does
    bool byEnter;
    std::int32_t stored;
};

inline const TCacheEntryCase kCacheEntryCases[] = {
    {"50 and Enter", "50", false, true, 50},
    {"50 and a click", "50", false, false, 100},
    {"50000 and Enter", "50000", false, true, 50000},
    {"50000 and a click", "50000", false, false, 20000},
    {"-5 and Enter", "-5", false, true, -5},
    {"pasted hexadecimal and Enter", "$3E8", true, true, 1000},
    {"pasted letters and Enter", "abc", true, true, 100},
    {"pasted letters and a click", "abc", true, false, 100},
};

struct TPickerCase {
    const char* name;
    std::optional<std::string> selected;
    std::string before;
    std::string after;
};

inline const TPickerCase kPickerCases[] = {
    {"a chosen folder", "/home/u/Desktop/films", "/srv/movies", "/home/u/Desktop/films"},
    {"the top folder", "/home/u/Desktop", "", "/home/u/Desktop"},
    {"a name that is not UTF-8", "/home/u/caf\xE9", "/srv/movies", "/home/u/caf\xE9"},
    {"nothing chosen empties the field", std::nullopt, "/srv/movies", ""},
};
