#pragma once

#include "core/Launcher.h"

#include <string>
#include <vector>

// A way the Help button shows the player's manual: a document or a link to open.
struct THelp {
    enum TKind { Document, Link };
    TKind Kind = Document;
    std::string Target;
};

// The player's manuals this system could show, asked of desktop, best first; opens nothing. The
// next one is for when the desktop's opener fails on one.
std::vector<THelp> HelpWays(const std::string& playerPath, ILauncher& desktop);
