#include "os/FontCache.h"
#include "os/Os.h"
#include "os/ProgramFailures.h"

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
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

// Why exec refused a program, in the words its message box uses.
std::string WhyNotStarted(int error)
{
    switch (error) {
    case ENOENT:
        return "there is no such file";
    case EACCES:
        return "it may not be run: it is a folder, or not marked as a program";
    case ENOEXEC:
        return "it is not a program this system can run";
    case ENOTDIR:
        return "a part of its path is not a folder";
    default:
        break;
    }
    // Untranslated: the box around it is English.
    const char* words = strerrordesc_np(error);
    return words ? words : "error " + std::to_string(error);
}

// The far end of a terminal the player gets as one of its outputs. A terminal, not a pipe: once
// kadrix is gone a pipe would end the player with SIGPIPE at its next line, where a terminal
// without its reader only fails the write, and the player plays on. Raw, so every byte passes
// unchanged; not our controlling terminal, nor the player's.
struct TCapture {
    int Reader = -1;
    int Writer = -1;
};

std::optional<TCapture> OpenCapture()
{
    const int reader = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (reader < 0)
        return std::nullopt;
    char name[128];
    int writer = -1;
    if (grantpt(reader) == 0 && unlockpt(reader) == 0 && ptsname_r(reader, name, sizeof name) == 0)
        writer = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (writer < 0) {
        close(reader);
        return std::nullopt;
    }
    termios mode {};
    if (tcgetattr(writer, &mode) == 0) {
        cfmakeraw(&mode);
        tcsetattr(writer, TCSANOW, &mode);
    }
    fcntl(reader, F_SETFL, O_NONBLOCK);
    return TCapture{reader, writer};
}

// Enough for the last lines of a player's complaint.
constexpr std::size_t kKeptOutput = 4096;

void PassOn(int fd, const char* bytes, std::size_t count, bool& open)
{
    while (open && count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Our own output is gone (closed, or a pipe nobody reads): the player's goes nowhere
            // from now on, but is still read, so that the player never waits for us.
            open = false;
            return;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

// Reads what is there from reader; false once it is at its end.
bool Drain(int reader, int ours, bool& passing, std::string& kept)
{
    char buffer[8192];
    while (true) {
        const ssize_t n = read(reader, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        // A terminal whose far end every process has closed reads as an error (EIO), not 0.
        if (n <= 0)
            return false;
        PassOn(ours, buffer, static_cast<std::size_t>(n), passing);
        kept.append(buffer, static_cast<std::size_t>(n));
        if (kept.size() > kKeptOutput)
            kept.erase(0, kept.size() - kKeptOutput);
    }
}

struct TWatch {
    pid_t Pid = 0;
    std::chrono::steady_clock::time_point Started;
    std::chrono::milliseconds FirstSeconds{};
    TProgramFailure Report;
    // The readers of the program's standard output and error, or -1 where it has ours.
    int Readers[2] = {-1, -1};
};

// Until the program ends: its output passed on to ours and its end kept, then it is reaped, and a
// failure soon after its start reported.
void Watch(TWatch watch)
{
    // Our outputs may be a pipe nobody reads any more; that ends the passing on, not kadrix.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    // The end of the process is watched beside its output: a program of its own it left behind
    // may hold the output open long after.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, watch.Pid, 0));
    bool passing[2] = {true, true};
    std::string kept;
    bool reading = watch.Readers[0] >= 0 || watch.Readers[1] >= 0;
    while (reading) {
        pollfd fds[3];
        nfds_t count = 0;
        for (const int reader : watch.Readers)
            if (reader >= 0)
                fds[count++] = {reader, POLLIN, 0};
        if (ended >= 0)
            fds[count++] = {ended, POLLIN, 0};
        if (poll(fds, count, -1) < 0 && errno != EINTR)
            break;
        const bool gone = ended >= 0 && (fds[count - 1].revents & POLLIN);
        reading = false;
        for (int i = 0; i < 2; ++i) {
            int& reader = watch.Readers[i];
            if (reader >= 0 && !Drain(reader, i + 1, passing[i], kept)) {
                close(reader);
                reader = -1;
            }
            reading = reading || reader >= 0;
        }
        if (gone)
            break;
    }
    for (const int reader : watch.Readers)
        if (reader >= 0)
            close(reader);
    if (ended >= 0)
        close(ended);

    int status = 0;
    pid_t reaped = 0;
    while ((reaped = waitpid(watch.Pid, &status, 0)) < 0 && errno == EINTR) {
    }
    const bool soon = std::chrono::steady_clock::now() - watch.Started < watch.FirstSeconds;
    if (reaped == watch.Pid && soon && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        watch.Report.Status = WEXITSTATUS(status);
        watch.Report.Output = kept;
        ReportProgramFailure(watch.Report);
    }
}

// Starts a program in a session of its own, with default signal handling, and returns as soon
// as it runs. A thread of its own watches it, so no ended player is left as a zombie however
// long kadrix keeps running. With capture, what it prints reaches ours through that thread,
// which keeps the end of it for a report.
void Spawn(const std::string& program, const std::vector<std::string>& arguments, bool searchPath,
           TProgramFailure report, std::chrono::milliseconds firstSeconds, bool capture)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    std::optional<TCapture> outputs[2];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture) {
        for (int i = 0; i < 2; ++i)
            if ((outputs[i] = OpenCapture()))
                posix_spawn_file_actions_adddup2(&actions, outputs[i]->Writer, i + 1);
    }
    // Only the standard three: whatever else kadrix was handed by its own starter is not the
    // player's to hold open.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigfillset(&mask);
    posix_spawnattr_setsigdefault(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    TWatch watch;
    watch.Started = std::chrono::steady_clock::now();
    const int failed = searchPath
        ? posix_spawnp(&watch.Pid, program.c_str(), &actions, &attributes, argv.data(), environ)
        : posix_spawn(&watch.Pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 2; ++i) {
        if (!outputs[i])
            continue;
        // Only the program holds its end now, so the reader sees the end when it ends.
        close(outputs[i]->Writer);
        watch.Readers[i] = outputs[i]->Reader;
    }
    if (failed) {
        for (const int reader : watch.Readers)
            if (reader >= 0)
                close(reader);
        report.Reason = WhyNotStarted(failed);
        ReportProgramFailure(report);
        return;
    }
    watch.FirstSeconds = firstSeconds;
    watch.Report = std::move(report);
    try {
        std::thread(Watch, watch).detach();
    } catch (const std::system_error&) {
        // Without a thread to spare the player still runs, without its output; it is only
        // reaped at our exit.
        for (const int reader : watch.Readers)
            if (reader >= 0)
                close(reader);
    }
}

} // namespace

void StartProgram(const std::string& program, const std::string&, const std::vector<std::string>& arguments,
                  std::chrono::milliseconds firstSeconds)
{
    if (program.empty())
        return;
    const TProgramFailure report{TProgramFailure::Player, program, {}, 0, {}};
    if (program.find('\0') != std::string::npos) {
        ReportProgramFailure({TProgramFailure::Player, program, WhyNotStarted(ENOENT), 0, {}});
        return;
    }
    // Whether it runs is for the system to say: on FAT and NTFS every file has the execute bit,
    // and a player without it is refused by exec itself.
    const std::string resolved = ResolveProgram(program);
    if (resolved.empty()) {
        ReportProgramFailure({TProgramFailure::Player, program, "no program of that name is on PATH", 0, {}});
        return;
    }
    Spawn(resolved, arguments, false, report, firstSeconds, true);
}

void OpenDocument(const std::string& document, std::chrono::milliseconds firstSeconds)
{
    const std::string path = Unquoted(document);
    if (PathExists(path))
        Spawn("xdg-open", {path}, true, {TProgramFailure::Opener, document, {}, 0, {}}, firstSeconds, false);
}

void OpenLink(const std::string& link, std::chrono::milliseconds firstSeconds)
{
    if (!link.empty() && link.find('\0') == std::string::npos)
        Spawn("xdg-open", {link}, true, {TProgramFailure::Opener, link, {}, 0, {}}, firstSeconds, false);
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

std::string DefaultPlayerPath(const std::string& programDir, bool)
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

bool NameExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && path.find('\0') == std::string::npos && lstat(path.c_str(), &st) == 0;
}

std::string ExecutablePath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

namespace {

// Keeps writing what a full disk or a size limit took only in part, until all is written or
// the system says no.
bool WriteAll(int fd, const std::string& bytes, off_t at)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file's bytes become exactly these: written from the start, then cut to their length.
bool WriteWhole(int fd, const std::string& bytes)
{
    return WriteAll(fd, bytes, 0) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

std::optional<std::string> ReadAll(int fd)
{
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// For a writable file in a folder we may not write (a read-only share used portably).
void RewriteInPlace(const std::string& path, const std::string& contents)
{
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    const std::optional<std::string> old = ReadAll(fd);
    if (old) {
        if (!WriteWhole(fd, contents))
            WriteWhole(fd, *old);
        fsync(fd);
    }
    close(fd);
}

} // namespace

TReplaced ReplaceWholeFile(const std::string& path, const std::string& contents, TNewFileAccess access)
{
    std::string temporary = path + ".new-XXXXXX";
    // Made for its owner alone.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return TReplaced::NoTemporaryFile;
    if (access == TNewFileAccess::AsTheOldFile) {
        struct stat old {};
        if (stat(path.c_str(), &old) == 0) {
            fchmod(fd, old.st_mode & 07777);
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(fd, 0666 & ~mask);
        }
    }
    const bool whole = WriteAll(fd, contents, 0) && fsync(fd) == 0;
    if (close(fd) != 0 || !whole || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return TReplaced::Unchanged;
    }
    return TReplaced::Whole;
}

TFileRead ReadWholeFile(const std::string& path)
{
    // Opened without waiting: a named pipe would hold the open until a writer came, a serial
    // line until its carrier. Neither is a file, and neither is read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {errno == ENOENT ? TFileRead::Missing : TFileRead::Unreadable, {}};
    TFileRead result{TFileRead::NotAFile, {}};
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        result.Outcome = TFileRead::Unreadable;
    } else if (S_ISREG(st.st_mode)) {
        std::optional<std::string> bytes = ReadAll(fd);
        result.Outcome = bytes ? TFileRead::Read : TFileRead::Unreadable;
        if (bytes)
            result.Bytes = std::move(*bytes);
    }
    close(fd);
    return result;
}

bool CreateEmptyFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

void SaveWholeFile(const std::string& given, const std::string& contents)
{
    std::string path = given;
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    // Its folder would let us replace it, but a read-only file says to keep it.
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
        return;
    if (ReplaceWholeFile(path, contents, TNewFileAccess::AsTheOldFile) == TReplaced::NoTemporaryFile)
        RewriteInPlace(path, contents);
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "/";
}

// XDG_CONFIG_HOME only counts as an absolute path; otherwise ~/.config.
std::string ConfigFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    return HomeFolder() + "/.config";
}

// As user-dirs.dirs names it, else ~/Videos.
std::string VideosFolder()
{
    const std::string home = HomeFolder();
    std::ifstream dirs(ConfigFolder() + "/user-dirs.dirs", std::ios::binary);
    std::string line, videos = home + "/Videos";
    const std::string_view key = "XDG_VIDEOS_DIR=\"";
    while (std::getline(dirs, line)) {
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME"))
            value = home + value.substr(5);
        if (value.starts_with('/'))
            videos = value;
    }
    return videos;
}
