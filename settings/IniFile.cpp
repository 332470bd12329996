#include "IniFile.h"

#include "Integer.h"
#include "Os.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const TMessage kNoPlayer{TMessageOwner::MainWindow, "kadrix",
                         "Couldn't locate mplayer. Please specify correct path on settings tab.",
                         TMessageIcon::None};
const TMessage kNoMovieDir{
    TMessageOwner::MainWindow, "kadrix",
    "Selected movie directory doesn't exist. Please specify correct path on settings tab.",
    TMessageIcon::None};
const TMessage kImproperValues{TMessageOwner::None, "Ini file error",
                               "Ini file contains improper values - Defaults loaded",
                               TMessageIcon::Warning};
const TMessage kCouldNotCreate{TMessageOwner::None, "Ini file error", "Could not create Ini file",
                               TMessageIcon::Warning};

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Reads the file's bytes line by line, with the text rules the file has always been read with.
class TIniReader {
public:
    explicit TIniReader(const std::string& bytes)
        : pos(bytes.data()), end(bytes.data() + bytes.size())
    {
    }

    // A carriage return never belongs to a value, wherever it stands; only a line feed ends a
    // line. Past the end every string is empty.
    std::string ReadString()
    {
        const char* lineFeed = Find('\n');
        const char* stop = lineFeed ? lineFeed : end;
        std::string value;
        value.reserve(static_cast<std::size_t>(stop - pos));
        while (pos < stop) {
            const char* cr = static_cast<const char*>(std::memchr(pos, '\r', stop - pos));
            const char* upto = cr ? cr : stop;
            value.append(pos, upto);
            pos = cr ? cr + 1 : stop;
        }
        if (lineFeed)
            pos = lineFeed + 1;
        return value;
    }

    // Blank lines before a number are passed over, so a number may come from a later line than
    // expected; that is how hand-edited files have always been read. Past the end a number is 0.
    bool ReadInteger(std::int32_t& out)
    {
        while (pos < end && IsBlank(*pos))
            ++pos;
        if (pos == end) {
            out = 0;
            return true;
        }
        // A longer number is cut after 32 characters, and the rest of it goes with its line.
        const char* start = pos;
        while (pos < end && !IsBlank(*pos) && pos - start < 32)
            ++pos;
        const std::optional<std::int32_t> value =
            ParseInteger(std::string_view(start, static_cast<std::size_t>(pos - start)));
        const char* lineFeed = Find('\n');
        pos = lineFeed ? lineFeed + 1 : end;
        if (!value)
            return false;
        out = *value;
        return true;
    }

private:
    const char* Find(char c) const
    {
        return static_cast<const char*>(std::memchr(pos, c, static_cast<std::size_t>(end - pos)));
    }

    const char* pos;
    const char* end;
};

// False when a value is no valid number; what was read before it stays in state and recent.
bool ReadSettings(TIniReader& in, TAppState& state, TRecentParameters& recent,
                  IMessageBoxes& boxes)
{
    state.PlayerPath = in.ReadString();
    if (!FileExists(state.PlayerPath))
        boxes.Show(kNoPlayer);
    state.MovieDir = in.ReadString();
    if (!DirectoryExists(state.MovieDir))
        boxes.Show(kNoMovieDir);
    if (!in.ReadInteger(state.CacheSize))
        return false;
    if (state.CacheSize < 100)
        state.CacheSize = 1000;
    if (!in.ReadInteger(state.SaveRecent))
        return false;
    if (state.SaveRecent != 1)
        return true;
    recent.Video = in.ReadString();
    recent.Subtitle = in.ReadString();
    recent.Extra = in.ReadString();
    recent.Url = in.ReadString();
    return in.ReadInteger(recent.Fullscreen) && in.ReadInteger(recent.OnTop) &&
           in.ReadInteger(recent.Deinterlace);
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

// The user's Videos folder as user-dirs.dirs names it, else ~/Videos.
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

void ApplyDefaults(TAppState& state, bool portable)
{
    if (std::string player = DefaultPlayerPath(state.ProgramDir); !player.empty())
        state.PlayerPath = std::move(player);
    state.MovieDir = DefaultMovieDir(state.ProgramDir, portable);
    state.CacheSize = 1000;
    state.SaveRecent = 1;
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

// A value holding a line feed would push every later value one line down; it is left out.
void AppendLine(std::string& out, std::string_view value)
{
    if (value.find('\n') == std::string_view::npos)
        out += value;
    out += "\r\n";
}

std::string FileContents(const TAppState& state, const TRecentParameters& recent)
{
    std::string out;
    AppendLine(out, state.PlayerPath);
    AppendLine(out, state.MovieDir);
    AppendLine(out, std::to_string(state.CacheSize));
    AppendLine(out, std::to_string(state.SaveRecent));
    if (state.SaveRecent == 1) {
        for (const std::string* value : {&recent.Video, &recent.Subtitle, &recent.Extra, &recent.Url})
            AppendLine(out, *value);
        for (const std::int32_t value : {recent.Fullscreen, recent.OnTop, recent.Deinterlace})
            AppendLine(out, std::to_string(value));
    }
    return out;
}

enum class TReplaced { Done, NoTemporaryFile };

// The new file takes the old one's place only once it is whole and on disk: a full disk, a
// crash or a kill half-way leaves the old settings.
TReplaced ReplaceWhole(const std::string& path, const std::string& contents)
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return TReplaced::NoTemporaryFile;
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    const bool whole = WriteAll(fd, contents, 0) && fsync(fd) == 0;
    if (close(fd) != 0 || !whole || rename(temporary.c_str(), path.c_str()) != 0)
        unlink(temporary.c_str());
    return TReplaced::Done;
}

// For a writable file in a folder we may not write (a read-only share used portably): the file
// is rewritten where it is, and if that comes up short its old bytes go back.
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

TIniLocation IniFileLocation(const std::string& programDir)
{
    std::string beside = programDir;
    if (!beside.empty() && beside.back() != '/')
        beside += '/';
    beside += "kadrix.ini";
    // Only a kadrix.ini the user put beside the program makes it portable; a writable program
    // folder is no sign of that (~/.local/bin, a build folder).
    struct stat st {};
    if (lstat(beside.c_str(), &st) == 0)
        return {beside, true};
    return {ConfigFolder() + "/kadrix/kadrix.ini", false};
}

std::string DefaultMovieDir(const std::string& programDir, bool portable)
{
    if (portable)
        return programDir;
    if (std::string videos = VideosFolder(); DirectoryExists(videos))
        return videos;
    return HomeFolder();
}

void LoadIniFile(TAppState& state, TRecentParameters& recent, IMessageBoxes& boxes)
{
    const TIniLocation location = IniFileLocation(state.ProgramDir);
    state.IniPath = location.Path;
    const int fd = open(location.Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        state.IniUsable = CreateEmptyFile(location.Path);
        if (!state.IniUsable)
            boxes.Show(kCouldNotCreate);
        ApplyDefaults(state, location.Portable);
        return;
    }
    // A file we may not read, or a folder in its place, is someone's all the same: keep it
    // whole, and do not replace it at exit.
    struct stat st {};
    std::optional<std::string> bytes;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        bytes = ReadAll(fd);
    if (fd >= 0)
        close(fd);
    state.IniUsable = bytes.has_value();
    // An empty file is what a first run that was killed leaves behind; it reads as no file.
    if (!bytes || bytes->empty()) {
        ApplyDefaults(state, location.Portable);
        return;
    }
    TIniReader in(*bytes);
    if (!ReadSettings(in, state, recent, boxes)) {
        boxes.Show(kImproperValues);
        ApplyDefaults(state, location.Portable);
    }
}

void SaveIniFile(const TAppState& state, const TRecentParameters& recent)
{
    if (!state.IniUsable)
        return;
    std::string path = state.IniPath.empty() ? IniFileLocation(state.ProgramDir).Path : state.IniPath;
    // Through a link the file it names is rewritten, and the link stays.
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    // A read-only file is left as it is, although its folder would let us replace it.
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0)
        return;
    const std::string contents = FileContents(state, recent);
    if (ReplaceWhole(path, contents) == TReplaced::NoTemporaryFile)
        RewriteInPlace(path, contents);
}
