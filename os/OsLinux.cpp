#include "os/FontCache.h"
#include "os/Os.h"
#include "os/ProgramFailures.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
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

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// mplayer's line for each of its X video outputs when there is no X server to reach (a Wayland
// session without Xwayland): it then plays the sound alone, or a video as text in a terminal
// nobody sees, and ends without a failure, so only its words tell.
constexpr std::string_view kNoXDisplay = "couldn't open the X11 display";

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
    bool toldNoVideo = false;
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
        // Said once, while the user still waits for a window; the player goes on.
        if (!toldNoVideo && watch.Report.What == TProgramFailure::Player && kept.find(kNoXDisplay) != std::string::npos
            && std::chrono::steady_clock::now() - watch.Started < watch.FirstSeconds) {
            toldNoVideo = true;
            TProgramFailure report = watch.Report;
            report.What = TProgramFailure::PlayerWithoutVideo;
            report.Output = kept;
            ReportProgramFailure(report);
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
    if (reaped == watch.Pid && soon && !toldNoVideo && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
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

static const TFoundFont& SubtitleFont()
{
    static const TFoundFont font = [] {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        return CachedFont(FontCachePath(), "Arial",
            [](const std::string& family) { return LiveFontMatch(family); }, now);
    }();
    return font;
}

std::string SubtitleFontFile()
{
    return SubtitleFont().File;
}

std::string SubtitleFontFamily()
{
    return SubtitleFont().Family;
}

std::string DefaultPlayerPath(const std::string& programDir, bool)
{
    std::string folder = programDir;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    for (const char* name : {"mplayer", "mpv"}) {
        if (FileExists(folder + name))
            return folder + name;
        if (std::string found = ResolveProgram(name); !found.empty())
            return found;
    }
    return {};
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
        if (n == 0)
            errno = ENOSPC;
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

// Nothing past limit is kept: a file that grows past it while it is read reads as none (EFBIG).
std::optional<std::string> ReadAll(int fd, std::size_t limit = static_cast<std::size_t>(-1))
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
        if (static_cast<std::size_t>(n) > limit - bytes.size()) {
            errno = EFBIG;
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Where a rewrite in place keeps the new contents while it writes them over the file.
std::string SavingCopy(const std::string& path)
{
    return path + ".saving";
}

// The copy's name on disk too, not only its data: a start after a crash finds it.
void SyncFolderOf(const std::string& path);

// For a file the new one cannot stand in for: in a folder we may not write (a read-only share
// used portably), with other names, or with an owner, group or attributes we cannot give a new
// file. The new contents go whole beside it first, where the folder lets us, so that a kill in
// the middle leaves what the next start finishes (FinishInterruptedSave); the old bytes are kept
// to put back should the write come up short. Gives the error that kept the file as it was, or
// 0; what is no file is left alone, as SaveWholeFile leaves it.
int RewriteInPlace(const std::string& path, const std::string& contents, bool withCopy = true)
{
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat st {};
    std::optional<std::string> old;
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISREG(st.st_mode) && !(old = ReadAll(fd)))
        error = errno;
    const std::string copy = SavingCopy(path);
    bool copied = false;
    if (old && withCopy) {
        copied = ReplaceWholeFile(copy, contents, TNewFileAccess::OwnerOnly) == TReplaced::Whole;
        if (copied)
            SyncFolderOf(copy);
    }
    if (old) {
        bool whole = WriteWhole(fd, contents);
        if (!whole) {
            error = errno;
            whole = WriteWhole(fd, *old);
        }
        if (fsync(fd) != 0 && error == 0)
            error = errno;
        // Either the old or the new bytes stand whole now; a copy would only bring the new ones
        // back over a later save.
        if (copied && whole && fsync(fd) == 0)
            unlink(copy.c_str());
    }
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolderOf(const std::string& path)
{
    const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

// A new file's name while it is renamed into place: the file's own name, this mark and six
// letters or digits, as mkostemp makes them.
constexpr std::string_view kNewMark = ".new-";
constexpr std::size_t kNewTail = 6;

std::string RandomTail()
{
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kNewTail] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        for (std::size_t i = 0; i < kNewTail; ++i)
            random[i] = static_cast<unsigned char>((now.tv_nsec >> (i * 5)) ^ (getpid() >> i));
    }
    std::string tail;
    for (const unsigned char c : random)
        tail += letters[c % letters.size()];
    return tail;
}

// A kill between a new file's naming and its rename leaves it behind (and a file system without
// unnamed files names it from the start): ours are removed at the next replace of the same file.
// Only regular files of ours, under exactly such a name.
void RemoveLeftovers(const std::string& path)
{
    const std::string prefix = path.substr(path.rfind('/') + 1) + std::string(kNewMark);
    DIR* listing = opendir(FolderOf(path).c_str());
    if (!listing)
        return;
    const int at = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kNewTail || !name.starts_with(prefix))
            continue;
        struct stat st {};
        if (fstatat(at, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == geteuid() && st.st_nlink == 1)
            unlinkat(at, entry->d_name, 0);
    }
    closedir(listing);
}

// A file being written beside the one it replaces: unnamed while it is written, so that a kill
// leaves nothing, where the file system makes such files; else named from the start.
struct TNewFile {
    int Fd = -1;
    std::string Name; // empty while unnamed
    bool Unnamed() const { return Name.empty(); }
};

TNewFile MakeNewFile(const std::string& path, bool unnamed, mode_t mode)
{
    if (unnamed)
        return {open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode), {}};
    std::string name = path + std::string(kNewMark) + std::string(kNewTail, 'X');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    return {fd, fd >= 0 ? name : std::string()};
}

// Gives an unnamed file the name it is renamed from. Its owner may link it through /proc without
// the privilege that AT_EMPTY_PATH asks for.
bool Name(TNewFile& file, const std::string& path)
{
    if (!file.Unnamed())
        return true;
    const std::string self = "/proc/self/fd/" + std::to_string(file.Fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = path + std::string(kNewMark) + RandomTail();
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            file.Name = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The names of a file's extended attributes, its ACL among them; none where the file system
// keeps none.
template <typename List>
std::optional<std::vector<std::string>> AttributeNames(List list)
{
    while (true) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(names.data(), names.size());
        if (got < 0 && errno == ERANGE)
            continue; // one was added in between
        if (got < 0)
            return std::nullopt;
        std::vector<std::string> result;
        for (std::string_view rest(names.data(), static_cast<std::size_t>(got)); !rest.empty();) {
            const std::size_t end = rest.find('\0');
            result.emplace_back(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        return result;
    }
}

template <typename Get>
std::optional<std::string> AttributeValue(Get get)
{
    while (true) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = get(value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
}

// The new file gets the old one's extended attributes, exactly those: an ACL it inherited from
// the folder that the old file did not have goes again.
bool CopyAttributes(int fd, const std::string& path)
{
    const auto oldNames = AttributeNames([&](char* list, std::size_t size) { return listxattr(path.c_str(), list, size); });
    const auto newNames = AttributeNames([&](char* list, std::size_t size) { return flistxattr(fd, list, size); });
    if (!oldNames || !newNames)
        return false;
    for (const std::string& name : *oldNames) {
        const auto value = AttributeValue([&](void* to, std::size_t size) { return getxattr(path.c_str(), name.c_str(), to, size); });
        if (!value)
            return false;
        const auto present = AttributeValue([&](void* to, std::size_t size) { return fgetxattr(fd, name.c_str(), to, size); });
        if (present != value && fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    for (const std::string& name : *newNames)
        if (std::find(oldNames->begin(), oldNames->end(), name) == oldNames->end() && fremovexattr(fd, name.c_str()) != 0)
            return false;
    return true;
}

// Whether the new file is now the old one to everyone else: its owner, group, mode, ACL and
// extended attributes, and no other name that would go on showing the old bytes.
bool CarryOver(int fd, const std::string& path, const struct stat& old)
{
    if (old.st_nlink > 1)
        return false;
    struct stat now {};
    if (fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // The mode last: an ACL set sets the group bits, which are its mask.
    if (!CopyAttributes(fd, path) || fchmod(fd, old.st_mode & 07777) != 0 || fstat(fd, &now) != 0)
        return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// One attempt at a replace, with an unnamed new file or a named one.
TReplaced Replace(const std::string& path, const std::string& contents, TNewFileAccess access, bool unnamed)
{
    struct stat old {};
    const bool exists = stat(path.c_str(), &old) == 0;
    // A file made new is made as any other: with what the umask or the folder's default ACL leaves.
    const mode_t mode = access == TNewFileAccess::AsTheOldFile && !exists ? 0666 : 0600;
    TNewFile file = MakeNewFile(path, unnamed, mode);
    if (file.Fd < 0)
        return TReplaced::NoTemporaryFile;
    // The caller is told why through errno, which the clearing up must leave as it was.
    const auto discard = [&](TReplaced outcome) {
        const int error = errno;
        close(file.Fd);
        if (!file.Unnamed())
            unlink(file.Name.c_str());
        errno = error;
        return outcome;
    };
    if (access == TNewFileAccess::AsTheOldFile) {
        if (exists && !CarryOver(file.Fd, path, old))
            return discard(TReplaced::CannotCarry);
        // mkostemp makes its files for their owner alone.
        if (!exists && !file.Unnamed()) {
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(file.Fd, 0666 & ~mask);
        }
    }
    if (!WriteAll(file.Fd, contents, 0) || fsync(file.Fd) != 0)
        return discard(TReplaced::Unchanged);
    if (!Name(file, path))
        return discard(TReplaced::NoTemporaryFile);
    if (close(file.Fd) != 0 || rename(file.Name.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(file.Name.c_str());
        errno = error;
        return TReplaced::Unchanged;
    }
    return TReplaced::Whole;
}

} // namespace

TReplaced ReplaceWholeFile(const std::string& path, const std::string& contents, TNewFileAccess access)
{
    RemoveLeftovers(path);
    const TReplaced outcome = Replace(path, contents, access, true);
    // Where no unnamed file can be made, or named (no /proc), a named one from the start.
    return outcome == TReplaced::NoTemporaryFile ? Replace(path, contents, access, false) : outcome;
}

TFileRead ReadWholeFile(const std::string& path, std::size_t limit)
{
    // Opened without waiting: a named pipe would hold the open until a writer came, a serial
    // line until its carrier. Neither is a file, and neither is read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return {error == ENOENT ? TFileRead::Missing : TFileRead::Unreadable, {}, std::strerror(error)};
    }
    TFileRead result{TFileRead::NotAFile, {}, {}};
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        result = {TFileRead::Unreadable, {}, std::strerror(errno)};
    } else if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > limit) {
        result.Outcome = TFileRead::TooLarge;
    } else if (S_ISREG(st.st_mode)) {
        std::optional<std::string> bytes = ReadAll(fd, limit);
        if (bytes)
            result = {TFileRead::Read, std::move(*bytes), {}};
        else if (errno == EFBIG)
            result.Outcome = TFileRead::TooLarge;
        else
            result = {TFileRead::Unreadable, {}, std::strerror(errno)};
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

std::string SaveWholeFile(const std::string& given, const std::string& contents)
{
    std::string path = given;
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    if (SaveLeavesAlone(path) != TLeftAlone::None)
        return {};
    // A copy left by a rewrite cut short would otherwise be finished over this save at the next start.
    FinishInterruptedSave(path);
    int error = 0;
    switch (ReplaceWholeFile(path, contents, TNewFileAccess::AsTheOldFile)) {
    case TReplaced::Whole:
        break;
    case TReplaced::Unchanged:
        error = errno;
        break;
    case TReplaced::NoTemporaryFile:
    case TReplaced::CannotCarry:
        // A file that is not there cannot be rewritten: why the folder took no file says more.
        error = errno;
        if (access(path.c_str(), F_OK) == 0)
            error = RewriteInPlace(path, contents);
        break;
    }
    return error == 0 ? std::string() : std::strerror(error);
}

TLeftAlone SaveLeavesAlone(const std::string& given)
{
    std::string path = given;
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    // Its folder would let us replace it, but a read-only file says to keep it; and what is no
    // file at all is not ours to write.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return TLeftAlone::None;
    if (!S_ISREG(st.st_mode))
        return TLeftAlone::NotAFile;
    return access(path.c_str(), W_OK) != 0 ? TLeftAlone::ReadOnly : TLeftAlone::None;
}

void FinishInterruptedSave(const std::string& given)
{
    std::string path = given;
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    const std::string copy = SavingCopy(path);
    const int fd = open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return;
    // Ours alone, as RewriteInPlace makes it: one another user planted would put their words in
    // our settings.
    struct stat st {};
    std::optional<std::string> contents;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1
        && (st.st_mode & 077) == 0)
        contents = ReadAll(fd);
    close(fd);
    if (!contents)
        return;
    struct stat file {};
    // Without the file there is nothing to finish; the copy is only a copy.
    if (stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
        unlink(copy.c_str());
        return;
    }
    if (RewriteInPlace(path, *contents, false) == 0)
        unlink(copy.c_str());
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

namespace {

int EndSignalPipe[2] = {-1, -1};

void NoteEndSignal(int signal)
{
    const int saved = errno;
    const unsigned char which = static_cast<unsigned char>(signal);
    // A full pipe already says that the session is ending.
    [[maybe_unused]] const ssize_t ignored = write(EndSignalPipe[1], &which, 1);
    errno = saved;
}

} // namespace

int CatchEndSignals()
{
    if (EndSignalPipe[0] < 0 && pipe2(EndSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal, &action, nullptr);
    // A display server that is gone is first met as a write to its socket; SIGPIPE would end
    // kadrix right there, before the toolkit sees the broken connection and the settings are
    // saved. Ignored, the write fails and the toolkit's end comes. Players start with every
    // signal at its default.
    std::signal(SIGPIPE, SIG_IGN);
    return EndSignalPipe[0];
}

int TakeEndSignal()
{
    unsigned char which = 0;
    if (EndSignalPipe[0] < 0 || read(EndSignalPipe[0], &which, 1) != 1)
        return 0;
    return which;
}

void EndBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t only {};
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // A signal whose default is not to end (none of ours) still ends as a shell would report it.
    _exit(128 + signal);
}
