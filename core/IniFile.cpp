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

namespace {

// A box says what a load found, the file's name in it when the file is the point.
TMessage FileMessage(const std::string& text)
{
    return TMessage{TMessageOwner::MainWindow, "kadrix", text, TMessageIcon::Warning};
}

std::string LimitInWords()
{
    return std::to_string(kMaxIniBytes >> 20) + " MiB";
}

TSettingsValues ValuesOf(const TAppState& state, const TRecentParameters& recent)
{
    return {state.PlayerPath, state.MovieDir, state.CacheSize, state.SaveRecent, recent};
}

class TNoBoxes final : public IMessageBoxes {
public:
    void Show(const TMessage&) override {}
};

// The file as another kadrix may have left it since we read it; none where it reads as no
// settings at all (then ours are written whole, as a first save would).
std::optional<TSettingsValues> ValuesIn(const std::string& bytes)
{
    if (bytes.empty())
        return std::nullopt;
    TAppState state;
    TRecentParameters recent;
    TNoBoxes quiet;
    TIniReader in(bytes);
    if (!ReadSettings(in, state, recent, quiet))
        return std::nullopt;
    return ValuesOf(state, recent);
}

// Each value this session left as it found it comes from the file as it is now.
TSettingsValues Merged(const TSettingsValues& ours, const TSettingsValues& base, const TSettingsValues& theirs)
{
    TSettingsValues merged = ours;
    const auto keep = [](auto& into, const auto& mine, const auto& found, const auto& now) {
        if (mine == found)
            into = now;
    };
    keep(merged.PlayerPath, ours.PlayerPath, base.PlayerPath, theirs.PlayerPath);
    keep(merged.MovieDir, ours.MovieDir, base.MovieDir, theirs.MovieDir);
    keep(merged.CacheSize, ours.CacheSize, base.CacheSize, theirs.CacheSize);
    keep(merged.SaveRecent, ours.SaveRecent, base.SaveRecent, theirs.SaveRecent);
    TRecentParameters& into = merged.Recent;
    const TRecentParameters &mine = ours.Recent, &found = base.Recent, &now = theirs.Recent;
    keep(into.Video, mine.Video, found.Video, now.Video);
    keep(into.Subtitle, mine.Subtitle, found.Subtitle, now.Subtitle);
    keep(into.Extra, mine.Extra, found.Extra, now.Extra);
    keep(into.Url, mine.Url, found.Url, now.Url);
    keep(into.Fullscreen, mine.Fullscreen, found.Fullscreen, now.Fullscreen);
    keep(into.OnTop, mine.OnTop, found.OnTop, now.OnTop);
    keep(into.Deinterlace, mine.Deinterlace, found.Deinterlace, now.Deinterlace);
    return merged;
}

std::string FileContents(const TSettingsValues& values)
{
    TAppState state;
    state.PlayerPath = values.PlayerPath;
    state.MovieDir = values.MovieDir;
    state.CacheSize = values.CacheSize;
    state.SaveRecent = values.SaveRecent;
    return FileContents(state, values.Recent);
}

void LoadValues(TAppState& state, TRecentParameters& recent, IMessageBoxes& boxes)
{
    const TIniLocation location = IniFileLocation(state.ProgramDir);
    state.IniPath = location.Path;
    // A rewrite a kill cut short is finished first, so that what is read is one save whole.
    FinishInterruptedSave(location.Path);
    const TFileRead file = ReadWholeFile(location.Path, kMaxIniBytes);
    if (file.Outcome == TFileRead::Missing) {
        state.IniUsable = CreateEmptyFile(location.Path);
        if (!state.IniUsable) {
            boxes.Show(kCouldNotCreate);
            state.IniProblem = "it could not be created";
        }
        ApplyDefaults(state, location.Portable);
        return;
    }
    // A file we may not read, or a folder in its place, is someone's all the same: keep it
    // whole, and do not replace it at exit. Nor one larger than any we write: it is not read at
    // all, so nothing of it could be written back.
    state.IniUsable = file.Outcome == TFileRead::Read;
    if (file.Outcome == TFileRead::TooLarge) {
        state.IniProblem = "it is larger than " + LimitInWords() + ", more than kadrix ever writes";
        boxes.Show(FileMessage(state.IniPath + " is larger than " + LimitInWords()
                               + ", more than kadrix ever writes: it was not read, and it will be left as it is."
                                 "\n\nThe defaults are used."));
    } else if (file.Outcome == TFileRead::NotAFile) {
        state.IniProblem = "it is not a file";
    } else if (file.Outcome == TFileRead::Unreadable) {
        state.IniProblem = "it cannot be read" + (file.Reason.empty() ? std::string() : " (" + file.Reason + ")");
    }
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

TMessage NotSaved(const std::string& path, const std::string& reason)
{
    return FileMessage("Your changes were not saved to " + path + ":\n" + reason + ".");
}

} // namespace

void LoadIniFile(TAppState& state, TRecentParameters& recent, IMessageBoxes& boxes)
{
    LoadValues(state, recent, boxes);
    state.Loaded = ValuesOf(state, recent);
}

std::optional<TMessage> SaveIniFile(TAppState& state, const TRecentParameters& recent)
{
    const std::string path = state.IniPath.empty() ? IniFileLocation(state.ProgramDir).Path : state.IniPath;
    const TSettingsValues ours = ValuesOf(state, recent);
    // Only what would reach the file counts: with the switch off the fields never do.
    const bool changed = state.Loaded && FileContents(ours) != FileContents(*state.Loaded);
    if (!state.IniUsable) {
        if (changed && !state.IniProblem.empty())
            return NotSaved(path, state.IniProblem);
        return std::nullopt;
    }
    TSettingsValues merged = ours;
    if (state.Loaded) {
        FinishInterruptedSave(path);
        const TFileRead now = ReadWholeFile(path, kMaxIniBytes);
        // What we cannot read whole we do not write over.
        if (now.Outcome == TFileRead::TooLarge)
            return changed ? std::optional(NotSaved(path, "it has grown larger than " + LimitInWords()
                                                              + " since kadrix started, and is left as it is"))
                           : std::nullopt;
        if (now.Outcome == TFileRead::Read)
            if (const std::optional<TSettingsValues> theirs = ValuesIn(now.Bytes))
                merged = Merged(ours, *state.Loaded, *theirs);
    }
    const std::string contents = FileContents(merged);
    if (contents.size() > kMaxIniBytes)
        return NotSaved(path, "the settings would be larger than " + LimitInWords()
                                  + ", which kadrix would not read back; the file is left as it is");
    const TLeftAlone leftAlone = SaveLeavesAlone(path);
    const std::string failure = SaveWholeFile(path, contents);
    if (!failure.empty())
        return TMessage{TMessageOwner::MainWindow, "kadrix",
                        "The settings could not be saved to " + path + ":\n" + failure
                            + "\n\nThe file was left as it was; the changes made since kadrix started are lost.",
                        TMessageIcon::Warning};
    if (leftAlone == TLeftAlone::ReadOnly)
        return changed ? std::optional(FileMessage("kadrix.ini is read-only: your changes were not saved\n\n" + path))
                       : std::nullopt;
    if (leftAlone == TLeftAlone::NotAFile)
        return changed ? std::optional(NotSaved(path, "it is not a file")) : std::nullopt;
    if (state.Loaded)
        state.Loaded = merged;
    return std::nullopt;
}
