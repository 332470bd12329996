#include "core/PlayerFailure.h"

#include <algorithm>
#include <deque>
#include <string_view>

namespace {

// As many as a box shows without growing past the screen, and enough for mplayer's complaint
// with the lines it prints on its way out.
constexpr std::size_t kShownLines = 8;

// The player writes to a terminal, so its status line carries the terminal's control sequences
// (mplayer ends it with ESC [ J, "clear to the end"): a box shows the text alone.
void DropTerminalControls(std::string& line)
{
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
            // A control sequence: parameters and intermediates up to the final byte, @ to ~.
            for (i += 2; i < line.size() && (line[i] < 0x40 || line[i] > 0x7E); ++i) {
            }
        } else if ((c >= 0x20 && c != 0x7F) || c == '\t') {
            text += line[i];
        }
    }
    line = text;
}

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
        DropTerminalControls(line);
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
