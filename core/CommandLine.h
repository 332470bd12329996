#pragma once

#include <string>
#include <vector>

// Splits a command-line tail into arguments: every character of code 0 to 32 separates,
// double quotes group and are removed, there is no escape, and an argument is never empty.
std::vector<std::string> SplitCommandLine(const std::string& line);

// The arguments of a whole Windows command line as GetCommandLineA gives it. The program's name
// comes first and is read the way Windows reads it, up to the first blank or tab outside double
// quotes; the tail after it is split as above, so that no backslash escapes a quote.
std::vector<std::string> ArgumentsAfterProgramName(const std::string& line);
