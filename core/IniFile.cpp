#include "core/IniFile.h"

#include "core/Integer.h"
#include "core/SpinRules.h"
#include "os/Os.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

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
    // Below what the settings dialog offers the size is taken as unset; above, it is played as
    // it stands (the dialog brings it into range only when it shows it).
    if (state.CacheSize < kCacheSizeRange.Min)
        state.CacheSize = kDefaultCacheSize;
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

void ApplyDefaults(TAppState& state, bool portable)
{
    if (std::string player = DefaultPlayerPath(state.ProgramDir, portable); !player.empty())
        state.PlayerPath = std::move(player);
    state.MovieDir = DefaultMovieDir(state.ProgramDir, portable);
    state.CacheSize = kDefaultCacheSize;
    state.SaveRecent = 1;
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

} // namespace

std::string IniFileBeside(const std::string& programDir, TPathStyle style)
{
    // On Windows the backslash has always been put between, so a program at a drive root has
    // C:\\kadrix.ini, which the system reads as C:\kadrix.ini.
    if (style == TPathStyle::Windows)
        return programDir + "\\kadrix.ini";
    std::string beside = programDir;
    if (!beside.empty() && beside.back() != '/')
        beside += '/';
    return beside + "kadrix.ini";
}

TIniLocation IniFileLocation(const std::string& programDir, TPathStyle style)
{
    // Only a kadrix.ini the user put beside the program makes it portable, as the zip does with
    // an empty one: a writable program folder is no sign of that (~/.local/bin, a build folder),
    // and an installed program's folder is not writable at all.
    if (std::string beside = IniFileBeside(programDir, style); NameExists(beside))
        return {std::move(beside), true};
    // A user folder the system cannot name to us (on Windows, one whose name the code page cannot
    // hold) gives no file at all, which cannot be made, rather than one at the root of a drive.
    const std::string config = ConfigFolder();
    if (config.empty())
        return {{}, false};
    const char* separator = style == TPathStyle::Windows ? "\\" : "/";
    return {config + separator + "kadrix" + separator + "kadrix.ini", false};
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
    const TFileRead file = ReadWholeFile(location.Path);
    if (file.Outcome == TFileRead::Missing) {
        state.IniUsable = CreateEmptyFile(location.Path);
        if (!state.IniUsable)
            boxes.Show(kCouldNotCreate);
        ApplyDefaults(state, location.Portable);
        return;
    }
    // A file we may not read, or a folder in its place, is someone's all the same: keep it
    // whole, and do not replace it at exit.
    state.IniUsable = file.Outcome == TFileRead::Read;
    // An empty file is what a first run that was killed leaves behind; it reads as no file.
    if (!state.IniUsable || file.Bytes.empty()) {
        ApplyDefaults(state, location.Portable);
        return;
    }
    TIniReader in(file.Bytes);
    if (!ReadSettings(in, state, recent, boxes)) {
        boxes.Show(kImproperValues);
        ApplyDefaults(state, location.Portable);
    }
}

std::optional<TMessage> SaveIniFile(const TAppState& state, const TRecentParameters& recent)
{
    if (!state.IniUsable)
        return std::nullopt;
    const std::string path = state.IniPath.empty() ? IniFileLocation(state.ProgramDir).Path : state.IniPath;
    const std::string failure = SaveWholeFile(path, FileContents(state, recent));
    if (failure.empty())
        return std::nullopt;
    return TMessage{TMessageOwner::MainWindow, "kadrix",
                    "The settings could not be saved to " + path + ":\n" + failure
                        + "\n\nThe file was left as it was; the changes made since kadrix started are lost.",
                    TMessageIcon::Warning};
}
