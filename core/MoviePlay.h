#pragma once

#include "core/AppState.h"
#include "core/Launcher.h"
#include "core/MessageBoxes.h"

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
// Returns whether the player was started; when not, CommandLine is empty and nothing ran. A
// video that names a file of this system where there is none is told of in a box on boxes
// before anything starts: the player would only end at once, and mplayer without a failure.
bool PlayMovie(TAppState& state, const TMovieFields& fields, ILauncher& launcher, IMessageBoxes& boxes);

// Whether video is a source the player opens itself rather than a file: a name that starts with
// a scheme of two or more letters and a colon (dvd://1, tv://, http://host/v, cdda:, mf://*.png).
// A Windows drive (C:\v.avi) has one letter.
bool IsPlayerSource(const std::string& video);
