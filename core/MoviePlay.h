#pragma once

#include "core/AppState.h"
#include "core/Launcher.h"

#include <string>

// What movie Play reads from the main window's fields.
struct TMovieFields {
    std::string Video;
    std::string Subtitle;
    std::string Extra;
    bool Fullscreen = false;
    bool OnTop = false;
    bool Deinterlace = false;
};

// Movie Play over the state: the one path for the Play button, Enter, drops and start-up.
// Returns whether the player was started; when not, CommandLine is empty and nothing ran.
bool PlayMovie(TAppState& state, const TMovieFields& fields, ILauncher& launcher);
