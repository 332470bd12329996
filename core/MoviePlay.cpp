/*
 * Copies the fields into the state, turns them into a request in the player's dialect and hands
 * the launcher the resulting command line.
 */
#include "core/MoviePlay.h"

#include "core/PlayerArgs.h"
#include "os/Os.h"

bool PlayMovie(TAppState& state, const TMovieFields& fields, ILauncher& launcher)
{
    // The mark ends with any try at playing, even one that starts nothing.
    state.SubtitleDropped = false;
    state.CommandLine.clear();
    state.VideoFile = fields.Video;
    state.SubtitleFile = fields.Subtitle;
    if (state.VideoFile.empty() || state.PlayerPath.empty())
        return false;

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
    // The string and the argument list come from the same request, so what is shown matches what
    // is started.
    state.CommandLine = BuildMovieArgs(request);
    launcher.StartProgram(state.PlayerPath, state.CommandLine, BuildMovieArgv(request));
    return true;
}
