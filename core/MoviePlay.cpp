#include "core/MoviePlay.h"

#include "core/PlayerArgs.h"
#include "os/Os.h"

#include <algorithm>
#include <cctype>

bool IsPlayerSource(const std::string& video)
{
    const std::size_t colon = video.find(':');
    if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(video[0])))
        return false;
    return std::all_of(video.begin(), video.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool PlayMovie(TAppState& state, const TMovieFields& fields, ILauncher& launcher, IMessageBoxes& boxes)
{
    state.SubtitleDropped = false;
    state.CommandLine.clear();
    state.VideoFile = fields.Video;
    state.SubtitleFile = fields.Subtitle;
    if (state.VideoFile.empty() || state.PlayerPath.empty())
        return false;
    if (!IsPlayerSource(state.VideoFile) && !launcher.VideoExists(state.VideoFile)) {
        boxes.Show({TMessageOwner::MainWindow, "kadrix",
                    "There is no file \"" + state.VideoFile + "\" to play.\n\n"
                    "Check the name in the video field, or choose the video with Load.",
                    TMessageIcon::None});
        return false;
    }

    TMoviePlayRequest request;
    request.Video = state.VideoFile;
    request.Subtitle = state.SubtitleFile;
    request.Fullscreen = fields.Fullscreen;
    request.OnTop = fields.OnTop;
    request.Deinterlace = fields.Deinterlace;
    request.Extra = fields.Extra;
    request.CacheSize = state.CacheSize;
    // Only the font the player takes is looked up.
    request.Dialect = PlayerDialect(state.PlayerPath);
    if (request.Dialect == TPlayerDialect::Mpv)
        request.FontFamily = SubtitleFontFamily();
    else
        request.FontFile = SubtitleFontFile();
    state.CommandLine = BuildMovieArgs(request);
    launcher.StartProgram(state.PlayerPath, state.CommandLine, BuildMovieArgv(request));
    return true;
}
