#pragma once

#include <string>

// Why the windows module at path must not be loaded into this program, in words; empty when it
// may. A file cut short is mapped past its end, and the first touch there ends the program with
// SIGBUS before it can say a word; a module of another build takes this program's types for its
// own. Both are told from the file alone, before anything of it is loaded. Its code runs as the
// user, so a module, or a folder it is reached through, that another user owns or others may
// write is not loaded either; a link to a module is followed, and held to the same (a packaged
// or stowed install may link it).
std::string ModuleProblem(const std::string& path);
