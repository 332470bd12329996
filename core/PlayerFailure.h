#pragma once

#include "core/MessageBoxes.h"
#include "os/Os.h"

#include <string>

// The lines a user reads of what a program printed: the last count that hold anything, each as
// a terminal leaves it (a status line rewritten after a carriage return shows its last state).
std::string LastLines(const std::string& output, std::size_t count);

// What the main window says when a player it started came to nothing: it names the player and
// why, or, when it ended at once, how and what it said last.
TMessage PlayerFailureMessage(const TProgramFailure& failure);
