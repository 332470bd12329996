#pragma once

#include <string>
#include <vector>

// Splits a command-line tail into arguments: every character of code 0 to 32 separates,
// double quotes group and are removed, there is no escape, and an argument is never empty.
std::vector<std::string> SplitCommandLine(const std::string& line);
