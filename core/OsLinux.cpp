#include "Os.h"
#include "FontCache.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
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

bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A bare name is looked up on PATH, as a shell would; anything with a slash is a path.
std::string ResolveProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (true) {
        const std::size_t colon = rest.find(':');
        // A relative entry would name another file once a dialog moves the working folder.
        const std::string folder(rest.substr(0, colon));
        if (folder.starts_with('/'))
            if (const std::string candidate = folder + "/" + name; IsExecutableFile(candidate))
                return candidate;
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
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
    if (const std::string resolved = ResolveProgram(program); !resolved.empty())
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
    const std::string type = "x-scheme-handler/" + link.substr(0, colon);
    const char* argv[] = {"xdg-mime", "query", "default", type.c_str(), nullptr};
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "xdg-mime", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string answer;
    if (!failed) {
        char buffer[512];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(out[0]);
    int status = 0;
    if (failed || waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0
        && answer.find_first_not_of(" \t\r\n") != std::string::npos;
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
    case sdCurrent: {
        std::error_code error;
        return std::filesystem::current_path(error).string();
    }
    case sdWindows:
    case sdSystem:
        break;
    }
    return {};
}

std::string SubtitleFontFile()
{
    static const std::string file = [] {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        return CachedFontFile(FontCachePath(), "Arial",
            [](const std::string& family) { return LiveFontMatch(family); }, now);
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
    return ResolveProgram("mplayer");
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
