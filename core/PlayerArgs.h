#pragma once

#include "core/AppState.h"

#include <cstdint>
#include <string>
#include <vector>

// Which path convention the folder-part rule and the help target follow.
enum class TPathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr TPathStyle kNativePathStyle = TPathStyle::Windows;
#else
inline constexpr TPathStyle kNativePathStyle = TPathStyle::Posix;
#endif

// The options a player takes: mplayer's, or those of its successor mpv, which reads the same
// option names differently or not at all.
enum class TPlayerDialect { Mplayer, Mpv };

// mpv's when the program is named mpv (mpv.exe or mpv.com on Windows, in any case), as a user
// switches players by choosing the other program; any other name gets mplayer's.
TPlayerDialect PlayerDialect(const std::string& playerPath, TPathStyle style = kNativePathStyle);

struct TMoviePlayRequest {
    std::string Video;
    std::string Subtitle;
    bool Fullscreen = false;
    bool OnTop = false;
    bool Deinterlace = false;
    std::string Extra;
    std::int32_t CacheSize = kDefaultCacheSize;
    // The file handed to -font; see WindowsFontFile and SubtitleFontFile. Without one, -font is
    // left out: an empty "" would vanish in the split and the player would take -subcp for it.
    std::string FontFile;
    // mpv takes its subtitle font by family name, not by file: the family of that same file. Left
    // out when empty, as the file is for mplayer.
    std::string FontFamily;
    TPlayerDialect Dialect = TPlayerDialect::Mplayer;
};

// The command line as one string, as it is shown and as a Windows shell takes it.
std::string BuildMovieArgs(const TMoviePlayRequest& request);
std::string BuildUrlArgs(const std::string& url, std::int32_t cacheSize,
                         TPlayerDialect dialect = TPlayerDialect::Mplayer);

// The same command lines as the player's argv: each option and each file name is one argument
// as it stands (a Linux name may hold a double quote), and only the additional parameters and
// the URL are split the way the string would be.
std::vector<std::string> BuildMovieArgv(const TMoviePlayRequest& request);
std::vector<std::string> BuildUrlArgv(const std::string& url, std::int32_t cacheSize,
                                      TPlayerDialect dialect = TPlayerDialect::Mplayer);
std::string BuildHelpTarget(const std::string& playerPath, TPathStyle style = kNativePathStyle);

// The folder of a path, as used for the program folder and the manual page.
std::string FolderPart(const std::string& path, TPathStyle style = kNativePathStyle);

// The font file of the Windows layout: the Arial file in the Windows fonts folder.
std::string WindowsFontFile(const std::string& windowsDir);

// Where the Windows layout looks for the player: mplayer.exe (or another program of that name)
// in the program's folder.
std::string WindowsPlayerBeside(const std::string& programDir, const std::string& name = "mplayer.exe");
