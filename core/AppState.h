#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The player's cache in kB when the settings give none, or none that can be used.
inline constexpr std::int32_t kDefaultCacheSize = 1000;

// The main window's fields as remembered in kadrix.ini.
struct TRecentParameters {
    std::string Video;
    std::string Subtitle;
    std::string Extra;
    std::string Url;
    std::int32_t Fullscreen = 0;
    std::int32_t OnTop = 0;
    std::int32_t Deinterlace = 0;
    bool operator==(const TRecentParameters&) const = default;
};

// Every value kadrix.ini holds, as one session has them.
struct TSettingsValues {
    std::string PlayerPath;
    std::string MovieDir;
    std::int32_t CacheSize = kDefaultCacheSize;
    std::int32_t SaveRecent = 1;
    TRecentParameters Recent;
    bool operator==(const TSettingsValues&) const = default;
};

// The one state record of the process, shared by all three windows.
struct TAppState {
    std::string VideoFile;
    std::string SubtitleFile;
    std::string PlayerPath;
    std::string CommandLine;
    std::string ProgramDir;
    std::string MovieDir;
    // The settings file found at start-up; the save at exit goes to the same file.
    std::string IniPath;
    bool IniUsable = false;
    // Why the file cannot be used, in words, when IniUsable is false after a load.
    std::string IniProblem;
    // What this session started from (after the load, defaults and all), and since its last save
    // what the file holds from it. A save writes only the values that differ from these, and
    // takes every other one from the file as it then is, so that another kadrix's changes stay.
    // None when nothing was loaded: then a save writes every value.
    std::optional<TSettingsValues> Loaded;
    bool SubtitleDropped = false;
    // 1 means on; every other value, a hand-edited 2 included, means off.
    std::int32_t SaveRecent = 1;
    std::int32_t CacheSize = kDefaultCacheSize;
};

