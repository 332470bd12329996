#pragma once

#include <cstdint>
#include <string>

// The player's cache in kB when the settings give none, or none that can be used.
inline constexpr std::int32_t kDefaultCacheSize = 1000;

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
    bool SubtitleDropped = false;
    // 1 means on; every other value, a hand-edited 2 included, means off.
    std::int32_t SaveRecent = 1;
    std::int32_t CacheSize = kDefaultCacheSize;
};

// The main window's fields as remembered in kadrix.ini.
struct TRecentParameters {
    std::string Video;
    std::string Subtitle;
    std::string Extra;
    std::string Url;
    std::int32_t Fullscreen = 0;
    std::int32_t OnTop = 0;
    std::int32_t Deinterlace = 0;
};
