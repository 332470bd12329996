#include "core/CommandLine.h"

std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::vector<std::string> args;
    std::string current;
    bool quoted = false;
    for (const char c : line) {
        // A NUL cannot travel inside an argv entry, so it separates even within quotes.
        const bool separator = c == '\0' || (!quoted && static_cast<unsigned char>(c) <= 32);
        if (c == '"') {
            quoted = !quoted;
        } else if (separator) {
            // "" yields no argument, so an empty run is simply dropped.
            if (!current.empty())
                args.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        args.push_back(std::move(current));
    return args;
}

std::vector<std::string> ArgumentsAfterProgramName(const std::string& line)
{
    bool quoted = false;
    std::size_t end = 0;
    for (; end < line.size(); ++end) {
        if (line[end] == '"')
            quoted = !quoted;
        else if (!quoted && (line[end] == ' ' || line[end] == '\t'))
            break;
    }
    return SplitCommandLine(line.substr(end));
}
