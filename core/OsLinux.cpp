#include "Os.h"

#include "Bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string Unquoted(const std::string& target)
{
    if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
        return target.substr(1, target.size() - 2);
    return target;
}

// A bare name is looked up on PATH, as a shell would; anything with a slash is a path.
std::string ResolveProgram(const std::string& target)
{
    if (target.find('/') != std::string::npos)
        return target;
    return ToBytes(QStandardPaths::findExecutable(FromBytes(target)));
}

// Starts a program in a session of its own, with default signal handling, and returns as soon
// as it runs. A thread of its own waits for it, so no ended player is left as a zombie however
// long kadrix keeps running.
void Spawn(const std::string& program, const std::vector<std::string>& arguments, bool searchPath)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigfillset(&mask);
    posix_spawnattr_setsigdefault(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = searchPath
        ? posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ)
        : posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed)
        return;
    try {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        // Without a thread to spare the player still runs; it is only reaped at our exit.
    }
}

} // namespace

void StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty() || program.find('\0') != std::string::npos)
        return;
    // Whether it runs is for the system to say: on FAT and NTFS every file has the execute bit,
    // and a player without it is refused by exec itself, silently.
    const std::string resolved = ResolveProgram(program);
    if (FileExists(resolved))
        Spawn(resolved, arguments, false);
}

void OpenDocument(const std::string& document)
{
    const std::string path = Unquoted(document);
    if (PathExists(path))
        Spawn("xdg-open", {path}, true);
}

void OpenLink(const std::string& link)
{
    if (!link.empty() && link.find('\0') == std::string::npos)
        Spawn("xdg-open", {link}, true);
}

// xdg-open picks the program for a link the same way, so what xdg-mime names is what would run.
bool HasLinkHandler(const std::string& link)
{
    const std::string::size_type colon = link.find(':');
    if (colon == 0 || colon == std::string::npos || link.find('\0') != std::string::npos)
        return false;
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + FromBytes(link.substr(0, colon))});
    // A desktop that gives no answer in time could not show the link either.
    if (!query.waitForFinished(5000))
        return false;
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

std::string GetSystemDir(TSystemDirKind kind)
{
    switch (kind) {
    case sdTemp: {
        const char* env = std::getenv("TMPDIR");
        std::string dir = env && *env ? env : "/tmp";
        if (dir.back() != '/')
            dir += '/';
        return dir;
    }
    case sdCurrent:
        return ToBytes(QDir::currentPath());
    case sdWindows:
    case sdSystem:
        break;
    }
    return {};
}

std::string SubtitleFontFile()
{
    static const std::string file = [] {
        std::string found;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Arial"));
        if (!pattern)
            return found;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name)
                found = reinterpret_cast<const char*>(name);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return found;
    }();
    return file;
}

std::string DefaultPlayerPath(const std::string& programDir)
{
    std::string beside = programDir;
    if (beside.empty() || beside.back() != '/')
        beside += '/';
    beside += "mplayer";
    if (FileExists(beside))
        return beside;
    return ToBytes(QStandardPaths::findExecutable(QStringLiteral("mplayer")));
}

// The bytes go to stat() as they are: no name a NUL cuts short, and no conversion of a
// value that may be megabytes long from a hand-edited kadrix.ini.
static bool StatMode(const std::string& path, mode_t type)
{
    struct stat st {};
    return !path.empty() && path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0
        && (st.st_mode & S_IFMT) == type;
}

bool FileExists(const std::string& path)
{
    return StatMode(path, S_IFREG);
}

bool DirectoryExists(const std::string& path)
{
    return StatMode(path, S_IFDIR);
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0;
}
