#pragma once

#include <string>
#include <vector>

// The platforms the toolkit will try for its windows, in its own order: the list the user names
// in QT_QPA_PLATFORM, or else Wayland first in a Wayland session, then X.
std::vector<std::string> ToolkitPlatforms();

// Whether the toolkit will find a display to open its windows on: the first of its platforms
// that it can open, with its plugin installed and its server answering. Asked before the player
// is started, so that a start without one starts nothing.
bool DisplayAvailable();

// What kadrix says, and how it ends, when there is none.
inline constexpr const char* kNoDisplayMessage = "kadrix: no display could be opened (is WAYLAND_DISPLAY or DISPLAY set?)\n";
