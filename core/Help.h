#pragma once

#include "core/Launcher.h"

#include <string>

// What the Help button does: open a document, open a link, or tell the user that nothing on
// this system can show the player's manual.
struct THelp {
    enum TKind { Document, Link, Nothing };
    TKind Kind = Nothing;
    std::string Target;
};

// The first of the player's manuals that this system can show, asked of desktop; opens nothing.
THelp ChooseHelp(const std::string& playerPath, ILauncher& desktop);
