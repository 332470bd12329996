#pragma once

#include "core/AppState.h"
#include "core/MessageBoxes.h"
#include "core/PlayerArgs.h"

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

// Writes them back at exit to the file that was read, only when IniUsable; the recent part only
// when SaveRecent is 1. A file left as it was (a full disk) keeps the old settings and loses this
// run's: the message that tells the user so, naming the file and why, comes back to be shown.
std::optional<TMessage> SaveIniFile(const TAppState& state, const TRecentParameters& recent);

// The movie folder used when the file gives none: the program's own folder in portable use,
// else the user's videos folder, else home.
std::string DefaultMovieDir(const std::string& programDir, bool portable);
