#pragma once

#include "AppState.h"
#include "Launcher.h"
#include "MessageBoxes.h"

#include <string>
#include <vector>

// The part of start-up that needs no window: reset the state, find the program folder, read the
// settings with their message boxes kept for the window to show, and, when the command line
// names a video and there is nothing to tell the user first, play it at once.
struct TEarlyStart {
    TRecentParameters Recent;
    std::vector<TMessage> Messages;
    bool Played = false;
};

TEarlyStart StartBeforeWindows(TAppState& state, const std::string& executablePath,
                               const std::vector<std::string>& arguments, ILauncher& launcher,
                               bool mayPlay);

// The toolkit takes its own options (-platform, -style, ...) out of the command line when it
// starts; only a command line without any option reads the same before and after that.
bool ReadsTheSameWithoutToolkit(const std::vector<std::string>& arguments);

// The command-line arguments that count: an empty one is skipped.
std::vector<std::string> GivenArguments(const std::vector<std::string>& arguments);
