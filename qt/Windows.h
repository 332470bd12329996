#pragma once

#include "core/AppState.h"
#include "core/Startup.h"

#include <cstdint>

// The windows' half of kadrix. It lives in a module of its own, kadrix-qt.so, loaded once the
// player is started, so that the time to the player holds no toolkit at all. It takes over the
// state and what start-up found, shows the pending messages, runs the message loop, and
// returns the program's exit status.
extern "C" int KadrixRunWindows(TAppState& state, const TEarlyStart& start, char* programName);
using TRunWindows = decltype(&KadrixRunWindows);

// The module says which build it comes from in an ELF note of this name and type, holding the
// build's identifier as text; the program reads it from the file before loading anything of it.
inline constexpr char kBuildNoteName[] = "kadrix";
inline constexpr std::uint32_t kBuildNoteType = 1;
