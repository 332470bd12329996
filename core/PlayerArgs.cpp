#include "core/PlayerArgs.h"

#include "core/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace {

// mpv's cache is the demuxer's, a byte size; the size in kB the settings hold becomes KiB. One
// below 1 is none mpv can take (a negative size is refused outright, a zero one leaves no room
// for a single packet and the file fails to load), so the cache options stay out and mpv keeps
// its own.
bool MpvTakesCache(std::int32_t cacheSize)
{
    return cacheSize > 0;
}

std::string MpvCacheBytes(std::int32_t cacheSize)
{
    return "--demuxer-max-bytes=" + std::to_string(cacheSize) + "KiB";
}

std::string BuildMpvMovieArgs(const TMoviePlayRequest& request)
{
    std::string args;
    if (request.Fullscreen)
        args += "--fs ";
    if (request.OnTop)
        args += "--ontop ";
    if (request.Deinterlace)
        args += "--deinterlace=yes ";
    if (MpvTakesCache(request.CacheSize))
        args += "--cache=yes " + MpvCacheBytes(request.CacheSize) + " ";
    if (!request.Extra.empty())
        args += request.Extra + " ";
    if (!request.FontFamily.empty())
        args += "--sub-font=\"" + request.FontFamily + "\" ";
    args += "--sub-codepage=cp1250 ";
    if (!request.Subtitle.empty())
        args += "--sub-file=\"" + request.Subtitle + "\" ";
    args += "\"" + request.Video + "\"";
    return args;
}

// mpv takes each option and its value as one argument, so a name stays whole after the =.
std::vector<std::string> BuildMpvMovieArgv(const TMoviePlayRequest& request)
{
    std::vector<std::string> argv;
    if (request.Fullscreen)
        argv.push_back("--fs");
    if (request.OnTop)
        argv.push_back("--ontop");
    if (request.Deinterlace)
        argv.push_back("--deinterlace=yes");
    if (MpvTakesCache(request.CacheSize))
        argv.insert(argv.end(), {"--cache=yes", MpvCacheBytes(request.CacheSize)});
    for (std::string& extra : SplitCommandLine(request.Extra))
        argv.push_back(std::move(extra));
    if (!request.FontFamily.empty())
        argv.push_back("--sub-font=" + request.FontFamily);
    argv.push_back("--sub-codepage=cp1250");
    if (!request.Subtitle.empty())
        argv.push_back("--sub-file=" + request.Subtitle);
    argv.push_back(request.Video);
    return argv;
}

} // namespace

TPlayerDialect PlayerDialect(const std::string& playerPath, TPathStyle style)
{
    const bool windows = style == TPathStyle::Windows;
    const auto separator = playerPath.find_last_of(windows ? "\\/:" : "/");
    std::string name = playerPath.substr(separator == std::string::npos ? 0 : separator + 1);
    if (!windows)
        return name == "mpv" ? TPlayerDialect::Mpv : TPlayerDialect::Mplayer;
    // Windows names are the same in any case; only ASCII letters are folded, as no other byte
    // belongs to these two names.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return name == "mpv.exe" || name == "mpv.com" ? TPlayerDialect::Mpv : TPlayerDialect::Mplayer;
}

std::string BuildMovieArgs(const TMoviePlayRequest& request)
{
    if (request.Dialect == TPlayerDialect::Mpv)
        return BuildMpvMovieArgs(request);
    std::string args;
    if (request.Fullscreen)
        args += "-fs ";
    if (request.OnTop)
        args += "-ontop ";
    if (request.Deinterlace)
        args += "-vf pp=lb ";
    args += "-cache " + std::to_string(request.CacheSize) + " ";
    if (!request.Extra.empty())
        args += request.Extra + " ";
    if (!request.FontFile.empty())
        args += "-font \"" + request.FontFile + "\" ";
    args += "-subcp cp1250 ";
    if (!request.Subtitle.empty())
        args += "-sub \"" + request.Subtitle + "\" ";
    args += "\"" + request.Video + "\"";
    return args;
}

std::string BuildUrlArgs(const std::string& url, std::int32_t cacheSize, TPlayerDialect dialect)
{
    if (dialect == TPlayerDialect::Mpv)
        return MpvTakesCache(cacheSize) ? "--cache=yes " + MpvCacheBytes(cacheSize) + " " + url : url;
    return "-cache " + std::to_string(cacheSize) + " " + url;
}

std::vector<std::string> BuildMovieArgv(const TMoviePlayRequest& request)
{
    if (request.Dialect == TPlayerDialect::Mpv)
        return BuildMpvMovieArgv(request);
    std::vector<std::string> argv;
    if (request.Fullscreen)
        argv.push_back("-fs");
    if (request.OnTop)
        argv.push_back("-ontop");
    if (request.Deinterlace)
        argv.insert(argv.end(), {"-vf", "pp=lb"});
    argv.insert(argv.end(), {"-cache", std::to_string(request.CacheSize)});
    for (std::string& extra : SplitCommandLine(request.Extra))
        argv.push_back(std::move(extra));
    if (!request.FontFile.empty())
        argv.insert(argv.end(), {"-font", request.FontFile});
    argv.insert(argv.end(), {"-subcp", "cp1250"});
    if (!request.Subtitle.empty())
        argv.insert(argv.end(), {"-sub", request.Subtitle});
    argv.push_back(request.Video);
    return argv;
}

std::vector<std::string> BuildUrlArgv(const std::string& url, std::int32_t cacheSize, TPlayerDialect dialect)
{
    std::vector<std::string> argv;
    if (dialect == TPlayerDialect::Mplayer)
        argv = {"-cache", std::to_string(cacheSize)};
    else if (MpvTakesCache(cacheSize))
        argv = {"--cache=yes", MpvCacheBytes(cacheSize)};
    for (std::string& part : SplitCommandLine(url))
        argv.push_back(std::move(part));
    return argv;
}

std::string BuildHelpTarget(const std::string& playerPath, TPathStyle style)
{
    // Appended in order: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + a temporary
    // string, which inserts at the temporary's front.
    std::string target = "\"";
    target += FolderPart(playerPath, style);
    target += style == TPathStyle::Windows ? '\\' : '/';
    target += "man_page.html\"";
    return target;
}

static std::string WindowsFolderPart(const std::string& path)
{
    const auto last = path.find_last_of("\\:");
    if (last == std::string::npos)
        return {};
    // The separator after a folder's name goes; one that belongs to a root (C:\, a leading \,
    // the second \ of \\server) stays, as without it the path would name another folder.
    if (path[last] == '\\' && last > 0 && path[last - 1] != '\\' && path[last - 1] != ':')
        return path.substr(0, last);
    return path.substr(0, last + 1);
}

static std::string PosixFolderPart(const std::string& path)
{
    const auto last = path.rfind('/');
    if (last == std::string::npos)
        return {};
    return last == 0 ? std::string("/") : path.substr(0, last);
}

std::string FolderPart(const std::string& path, TPathStyle style)
{
    return style == TPathStyle::Windows ? WindowsFolderPart(path) : PosixFolderPart(path);
}

std::string WindowsFontFile(const std::string& windowsDir)
{
    return windowsDir + "\\fonts\\arial.ttf";
}

std::string WindowsPlayerBeside(const std::string& programDir, const std::string& name)
{
    // A three-character folder is a drive root such as C:\, which has its backslash already.
    return programDir.size() == 3 ? programDir + name : programDir + "\\" + name;
}
