#include "core/Startup.h"

#include "core/IniFile.h"
#include "core/MainWindow.h"
#include "core/MoviePlay.h"
#include "core/PlayerArgs.h"
#include "os/Os.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

class TCollectedMessages final : public IMessageBoxes {
public:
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

bool IsSeparator(char c, TPathStyle style)
{
    return c == '/' || (style == TPathStyle::Windows && c == '\\');
}

bool HasDrive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// path in folder. "./a.avi" reads as "a.avi"; ".." is left alone, since a link may stand before it.
std::string Absolute(const std::string& folder, std::string path, TPathStyle style)
{
    while (path.size() >= 2 && path[0] == '.' && IsSeparator(path[1], style))
        path.erase(0, path.find_first_not_of(style == TPathStyle::Windows ? "\\/" : "/", 1));
    if (path.empty() || path == ".")
        return folder;
    if (!folder.empty() && IsSeparator(folder.back(), style))
        return folder + path;
    return folder + (style == TPathStyle::Windows ? '\\' : '/') + path;
}

// Where a path that starts with one separator hangs on Windows: the start folder's drive
// ("C:"), or its share ("\\server\share").
std::string WindowsRoot(const std::string& folder)
{
    if (HasDrive(folder))
        return folder.substr(0, 2);
    if (folder.size() < 2 || !IsSeparator(folder[0], TPathStyle::Windows) ||
        !IsSeparator(folder[1], TPathStyle::Windows))
        return {};
    const auto server = folder.find_first_of("\\/", 2);
    if (server == std::string::npos)
        return folder;
    return folder.substr(0, folder.find_first_of("\\/", server + 1));
}

// A path as Windows would read it in startFolder. "C:x" names x in the folder last visited on
// drive C: that is the start folder on its own drive; on another drive no folder is known, and
// Windows then takes the drive's root.
std::string WindowsAbsolute(const std::string& startFolder, const std::string& path)
{
    const auto sep = [](char c) { return IsSeparator(c, TPathStyle::Windows); };
    if (HasDrive(path)) {
        if (path.size() > 2 && sep(path[2]))
            return path;
        const auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
        const std::string rest = path.substr(2);
        if (HasDrive(startFolder) && upper(startFolder[0]) == upper(path[0]))
            return Absolute(startFolder, rest, TPathStyle::Windows);
        return Absolute(path.substr(0, 2) + '\\', rest, TPathStyle::Windows);
    }
    if (!path.empty() && sep(path[0])) {
        // Two separators start a share's name, one the start folder's drive.
        if (path.size() >= 2 && sep(path[1]))
            return path;
        return WindowsRoot(startFolder) + path;
    }
    return Absolute(startFolder, path, TPathStyle::Windows);
}

} // namespace

std::vector<std::string> GivenArguments(const std::vector<std::string>& arguments,
                                        const std::string& startFolder, TPathStyle style)
{
    std::vector<std::string> given;
    for (const std::string& argument : arguments) {
        if (argument.empty())
            continue;
        if (IsUrl(argument) || startFolder.empty())
            given.push_back(argument);
        else if (style == TPathStyle::Windows)
            given.push_back(WindowsAbsolute(startFolder, argument));
        else if (argument.starts_with('/'))
            given.push_back(argument);
        else
            given.push_back(Absolute(startFolder, argument, style));
    }
    // A file manager hands its selection in name order, so "film.en.srt" comes before "film.mkv".
    if (given.size() >= 2 && IsSubtitleFile(given[0]) && !IsSubtitleFile(given[1]))
        std::swap(given[0], given[1]);
    return given;
}

std::vector<std::string> ArgumentsThatCount(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && arguments.size() < 2; ++i)
        if (argv[i][0] != '\0')
            arguments.emplace_back(argv[i]);
    return arguments;
}

std::string InformationAsked(const std::vector<std::string>& arguments, const std::string& startFolder)
{
    const auto first = std::find_if(arguments.begin(), arguments.end(), [](const std::string& a) { return !a.empty(); });
    if (first == arguments.end())
        return {};
    // Windows programs have always been asked for help with /?, a name no Windows file can have.
    const bool windowsHelp = kNativePathStyle == TPathStyle::Windows && *first == "/?";
    if (!windowsHelp && *first != "--help" && *first != "--version")
        return {};
    if (!windowsHelp && NameExists(GivenArguments({*first}, startFolder)[0]))
        return {};
    if (*first == "--version")
        return "kadrix " KADRIX_VERSION "\n";
    return "Usage: kadrix [video [subtitle]]\n"
           "       kadrix --help\n"
           "       kadrix --version\n"
           "Plays the video with mplayer or mpv at once, with the subtitle if one is given, and shows kadrix's window.\n";
}

TEarlyStart StartBeforeWindows(TAppState& state, const std::string& executablePath,
                               const std::vector<std::string>& arguments, ILauncher& launcher,
                               bool mayPlay)
{
    TEarlyStart start;
    state = TAppState{};
    state.ProgramDir = FolderPart(executablePath);
    TCollectedMessages messages(start.Messages);
    LoadIniFile(state, start.Recent, messages);
    start.Given = GivenArguments(arguments, GetSystemDir(sdCurrent));

    // A message box comes before any launch, so with one pending the window plays after it; a
    // missing video is the window's to tell of, when it plays.
    if (mayPlay && !start.Given.empty() && start.Messages.empty()
        && (IsPlayerSource(start.Given[0]) || launcher.VideoExists(start.Given[0]))) {
        TMovieFields fields;
        fields.Video = start.Given[0];
        if (start.Given.size() >= 2)
            fields.Subtitle = start.Given[1];
        PlayMovie(state, fields, launcher, messages);
        start.Played = true;
    }
    return start;
}
