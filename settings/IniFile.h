#pragma once

#include "AppState.h"
#include "MessageBoxes.h"

#include <string>

// Where kadrix.ini lives for a program in programDir: beside the program when that folder is
// writable or already holds the file, otherwise in the user's config folder.
struct TIniLocation {
    std::string Path;
    bool Portable = false;
};
TIniLocation IniFileLocation(const std::string& programDir);

// Reads the settings at start-up; fills the persisted fields of state, IniUsable and recent.
void LoadIniFile(TAppState& state, TRecentParameters& recent, IMessageBoxes& boxes);

// Writes them back at exit, only when IniUsable; the recent part only when SaveRecent is 1.
void SaveIniFile(const TAppState& state, const TRecentParameters& recent);

// The movie folder used when the file gives none: the program's own folder in portable use,
// else the user's videos folder, else home.
std::string DefaultMovieDir(const std::string& programDir, bool portable);
