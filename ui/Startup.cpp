/*
 * Prepares everything the main window needs before it exists: a fresh state, the loaded settings,
 * and command-line names that no longer depend on the current folder. Messages raised on the way
 * are collected in TEarlyStart, not shown, and their presence also decides whether the movie may
 * start here or is left to the window.
 */
#include "Startup.h"

#include "IniFile.h"
#include "MoviePlay.h"
#include "Os.h"
#include "PlayerArgs.h"

#include <algorithm>
#include <cctype>

namespace {

class TCollectedMessages final : public IMessageBoxes {
public:
    // Only a reference is kept, so the vector must outlive this object.
    explicit TCollectedMessages(std::vector<TMessage>& into) : Into(into) {}
    void Show(const TMessage& message) override { Into.push_back(message); }

private:
    std::vector<TMessage>& Into;
};

} // namespace

namespace {

bool IsUrl(const std::string& argument)
{
    const auto colon = argument.find("://");
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(argument[0])))
        return false;
    return std::all_of(argument.begin(), argument.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// "./a.avi" reads as "a.avi"; ".." is left alone, since a link may stand before it.
std::string Absolute(const std::string& folder, std::string path)
{
    // Extra slashes go too: ".//a.avi" is cut at index 3 and leaves "a.avi".
    while (path.starts_with("./"))
        path.erase(0, path.find_first_not_of('/', 1));
    if (path == ".")
        return folder;
    // A folder of "/" gives "/a.avi", not "//a.avi".
    return folder.ends_with('/') ? folder + path : folder + "/" + path;
}

} // namespace

std::vector<std::string> GivenArguments(const std::vector<std::string>& arguments,
                                        const std::string& startFolder)
{
    std::vector<std::string> given;
    for (const std::string& argument : arguments) {
        if (argument.empty())
            continue;
        // With no known start folder, a relative name is passed on as given.
        if (argument.starts_with('/') || IsUrl(argument) || startFolder.empty())
            given.push_back(argument);
        else
            given.push_back(Absolute(startFolder, argument));
    }
    return given;
}

TEarlyStart StartBeforeWindows(TAppState& state, const std::string& executablePath,
                               const std::vector<std::string>& arguments, ILauncher& launcher,
                               bool mayPlay)
{
    TEarlyStart start;
    // Must come first, since it would wipe the folder and settings stored below.
    state = TAppState{};
    state.ProgramDir = FolderPart(executablePath);
    TCollectedMessages messages(start.Messages);
    LoadIniFile(state, start.Recent, messages);
    start.Given = GivenArguments(arguments, GetSystemDir(sdCurrent));

    // A message box comes before any launch, so with one pending the window plays after it.
    if (mayPlay && !start.Given.empty() && start.Messages.empty()) {
        TMovieFields fields;
        fields.Video = start.Given[0];
        if (start.Given.size() >= 2)
            fields.Subtitle = start.Given[1];
        PlayMovie(state, fields, launcher);
        // Tells the window to show the command line instead of playing again.
        start.Played = true;
    }
    return start;
}
