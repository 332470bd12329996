#include "core/PlayerFailure.h"

#include <algorithm>
#include <deque>
#include <string_view>

namespace {

// As many as a box shows without growing past the screen, and enough for mplayer's complaint
// with the lines it prints on its way out.
constexpr std::size_t kShownLines = 8;

} // namespace

std::string LastLines(const std::string& output, std::size_t count)
{
    std::deque<std::string> lines;
    // Split by hand: a string stream would bring the C++ locales into kadrix.exe, most of its size.
    for (std::size_t start = 0; start < output.size();) {
        const std::size_t newline = std::min(output.find('\n', start), output.size());
        std::string line = output.substr(start, newline - start);
        start = newline + 1;
        // What a carriage return starts again is all a terminal still shows of the line; one
        // that ends it (a terminal's line end) leaves what came before.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (const std::size_t restart = line.rfind('\r'); restart != std::string::npos)
            line.erase(0, restart + 1);
        const std::size_t end = line.find_last_not_of(" \t");
        if (end == std::string::npos)
            continue;
        lines.push_back(line.substr(0, end + 1));
        if (lines.size() > count)
            lines.pop_front();
    }
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

TMessage PlayerFailureMessage(const TProgramFailure& failure)
{
    std::string text = "The player \"" + failure.Target + "\" ";
    if (!failure.Reason.empty()) {
        text += "could not be started: " + failure.Reason + ".";
    } else {
        text += "ended at once with status " + std::to_string(failure.Status) + ".";
        const std::string said = LastLines(failure.Output, kShownLines);
        text += said.empty() ? " It printed nothing." : " What it printed last:\n\n" + said;
    }
    return {TMessageOwner::MainWindow, "kadrix", text, TMessageIcon::None};
}
