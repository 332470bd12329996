#pragma once

#include "core/AppState.h"
#include "core/Launcher.h"
#include "core/MessageBoxes.h"
#include "core/PlayerArgs.h"

#include <string>
#include <vector>

// The part of start-up that needs no window: reset the state, find the program folder, read the
// settings with their message boxes kept for the window to show, take the video and subtitle
// from the command line, and, when there is a video and nothing to tell the user first, play it
// at once.
struct TEarlyStart {
    TRecentParameters Recent;
    std::vector<TMessage> Messages;
    // The command-line arguments that count, as GivenArguments reads them.
    std::vector<std::string> Given;
    bool Played = false;
};

TEarlyStart StartBeforeWindows(TAppState& state, const std::string& executablePath,
                               const std::vector<std::string>& arguments, ILauncher& launcher,
                               bool mayPlay);

// The command-line arguments that count: an empty one is skipped, and a relative path is taken
// as the absolute path it names from startFolder, so that it still names the same file after a
// file dialog has moved the working folder. A URL (scheme://...) is no path and stays as given.
// On Windows a path is absolute from a drive and a separator (C:\ or C:/) or two separators (a
// share); \x hangs on the start folder's drive, and D:x names x in the start folder when
// that is on D:, else in the root of D:. When the first of the two that count is a subtitle by
// the drop rule and the second is not, they come back the other way round: video, then subtitle.
std::vector<std::string> GivenArguments(const std::vector<std::string>& arguments,
                                        const std::string& startFolder,
                                        TPathStyle style = kNativePathStyle);

// Of the program's own argv (the program's name first), the arguments start-up reads: the first
// two that are not empty. Only those can count, and a command line of a hundred thousand files
// (a whole folder selected in a file manager) is not copied whole into the program's memory.
std::vector<std::string> ArgumentsThatCount(int argc, const char* const* argv);

// What `kadrix --help` and `kadrix --version` print before anything else is done: the usage or
// the version, when the first argument that counts is one of the two and no file of that name
// lies in startFolder (such a file stays a video). Empty otherwise.
std::string InformationAsked(const std::vector<std::string>& arguments, const std::string& startFolder);
