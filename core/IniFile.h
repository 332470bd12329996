#pragma once

#include "core/AppState.h"
#include "core/MessageBoxes.h"
#include "core/PlayerArgs.h"

#include <cstddef>
#include <optional>
#include <string>

// Where kadrix.ini lives for a program in programDir: beside it when one is already there
// (portable use), otherwise in the user's config folder (%APPDATA%\kadrix on Windows).
struct TIniLocation {
    std::string Path;
    bool Portable = false;
};
TIniLocation IniFileLocation(const std::string& programDir, TPathStyle style = kNativePathStyle);
// The kadrix.ini beside a program in programDir, whether or not there is one.
std::string IniFileBeside(const std::string& programDir, TPathStyle style = kNativePathStyle);

// Reads the settings at start-up; fills the persisted fields of state, IniPath, IniUsable and
// recent.
void LoadIniFile(TAppState& state, TRecentParameters& recent, IMessageBoxes& boxes);

// The most of kadrix.ini that is read. Eleven lines of paths and parameters come to a few
// kilobytes (a path is at most 4096 bytes); a larger file is no settings kadrix wrote, and
// reading one whole has cost gigabytes. Nothing larger is read, written over, or written.
inline constexpr std::size_t kMaxIniBytes = std::size_t{1} << 20;

// Writes them back at exit to the file that was read, only when IniUsable; the recent part only
// when SaveRecent is 1. After a load, the values this session did not change are taken from the
// file as it is now, so that two kadrix keep each other's changes; Loaded then becomes what was
// written. A change that could not be kept (a full disk, a read-only file, no file to write)
// comes back as the message that tells the user so, naming the file and why.
std::optional<TMessage> SaveIniFile(TAppState& state, const TRecentParameters& recent);

// The movie folder used when the file gives none: the program's own folder in portable use,
// else the user's videos folder, else home.
std::string DefaultMovieDir(const std::string& programDir, bool portable);
