#include "IniFile.h"

#include "Bytes.h"
#include "Os.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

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

// Hexadecimal forms are read as unsigned and kept as their signed bit pattern: $FFFFFFFF is -1.
std::optional<std::int32_t> ToInteger(std::string_view text)
{
    std::size_t hexPrefix = 0;
    if (text.starts_with("0x") || text.starts_with("0X"))
        hexPrefix = 2;
    else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        hexPrefix = 1;
    if (hexPrefix > 0) {
        const std::string_view hex = text.substr(hexPrefix);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (hex.empty() || error != std::errc() || end != hex.data() + hex.size())
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    const std::int64_t value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Reads the file's bytes line by line, with the text rules the file has always been read with.
class TIniReader {
public:
    explicit TIniReader(const QByteArray& bytes)
        : pos(bytes.constData()), end(bytes.constData() + bytes.size())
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
            ToInteger(std::string_view(start, static_cast<std::size_t>(pos - start)));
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

void ApplyDefaults(TAppState& state, bool portable)
{
    if (std::string player = DefaultPlayerPath(state.ProgramDir); !player.empty())
        state.PlayerPath = std::move(player);
    state.MovieDir = DefaultMovieDir(state.ProgramDir, portable);
    state.CacheSize = 1000;
    state.SaveRecent = 1;
}

bool CreateEmptyFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

// A value holding a line feed would push every later value one line down; it is left out.
// On a full disk a write returns a short count and raises no error, so each count is checked.
bool WriteLine(QSaveFile& file, std::string_view value)
{
    if (value.find('\n') != std::string_view::npos)
        value = {};
    const qint64 size = static_cast<qint64>(value.size());
    return file.write(value.data(), size) == size && file.write("\r\n", 2) == 2;
}

bool WriteLine(QSaveFile& file, std::int32_t value)
{
    return WriteLine(file, std::to_string(value));
}

} // namespace

TIniLocation IniFileLocation(const std::string& programDir)
{
    std::string beside = programDir;
    if (!beside.empty() && beside.back() != '/')
        beside += '/';
    beside += "kadrix.ini";
    const QFileInfo folder(FromBytes(programDir.empty() ? std::string(".") : programDir));
    if (QFileInfo::exists(FromBytes(beside)) || (folder.isDir() && folder.isWritable()))
        return {beside, true};
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {ToBytes(config + QStringLiteral("/kadrix/kadrix.ini")), false};
}

std::string DefaultMovieDir(const std::string& programDir, bool portable)
{
    if (portable)
        return programDir;
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (!videos.isEmpty() && QFileInfo(videos).isDir())
        return ToBytes(videos);
    return ToBytes(QDir::homePath());
}

void LoadIniFile(TAppState& state, TRecentParameters& recent, IMessageBoxes& boxes)
{
    const TIniLocation location = IniFileLocation(state.ProgramDir);
    const QString path = FromBytes(location.Path);
    if (!QFileInfo::exists(path)) {
        state.IniUsable = CreateEmptyFile(path);
        if (!state.IniUsable)
            boxes.Show(kCouldNotCreate);
        ApplyDefaults(state, location.Portable);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file we may not read is someone's settings all the same: keep it whole, and do not
        // replace it at exit.
        state.IniUsable = false;
        ApplyDefaults(state, location.Portable);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    TIniReader in(bytes);
    if (!ReadSettings(in, state, recent, boxes)) {
        boxes.Show(kImproperValues);
        ApplyDefaults(state, location.Portable);
    }
    state.IniUsable = true;
}

void SaveIniFile(const TAppState& state, const TRecentParameters& recent)
{
    if (!state.IniUsable)
        return;
    // The new file replaces the old one only once it is whole: a full disk, a crash or a kill
    // half-way leaves the old settings.
    // Unbuffered, so that every count WriteLine compares is what reached the file.
    QSaveFile file(FromBytes(IniFileLocation(state.ProgramDir).Path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    bool whole = WriteLine(file, state.PlayerPath) && WriteLine(file, state.MovieDir) &&
                 WriteLine(file, state.CacheSize) && WriteLine(file, state.SaveRecent);
    if (whole && state.SaveRecent == 1)
        whole = WriteLine(file, recent.Video) && WriteLine(file, recent.Subtitle) &&
                WriteLine(file, recent.Extra) && WriteLine(file, recent.Url) &&
                WriteLine(file, recent.Fullscreen) && WriteLine(file, recent.OnTop) &&
                WriteLine(file, recent.Deinterlace);
    if (!whole)
        file.cancelWriting();
    file.commit();
}
