#pragma once

// Whether the toolkit will find a display to open its windows on. Asked before the player is
// started, so that a start without one starts nothing.
bool DisplayAvailable();
