// Reading and writing kadrix.ini: whole files to the values and message boxes they give, saved
// states to their exact bytes, and the faults the reader and writer guard against.
#include "core/IniFile.h"
#include "tests/ini_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>

#ifdef _WIN32
#include "os/Os.h"

#include <windows.h>
#else
#include <sys/mount.h>
#endif

using namespace std::string_literals;

// Found by GoogleTest next to TMessage, so that a failed comparison reads as text.
void PrintTo(const TMessage& m, std::ostream* os)
{
    *os << (m.Owner == TMessageOwner::MainWindow ? "main" : "none") << " / " << m.Caption
        << " / " << m.Text << " / " << (m.Icon == TMessageIcon::Warning ? "warning" : "none");
}

namespace {

// Compared whole, owner and icon included, with what the loader shows. In the rows below this box
// comes before the movie folder's when both paths are bad.
const TMessage kNoPlayer{TMessageOwner::MainWindow, "kadrix",
                         "Couldn't locate mplayer. Please specify correct path on settings tab.",
                         TMessageIcon::None};
const TMessage kNoMovieDir{
    TMessageOwner::MainWindow, "kadrix",
    "Selected movie directory doesn't exist. Please specify correct path on settings tab.",
    TMessageIcon::None};
// Unlike the two path warnings this box has no owner window and carries the warning icon. The rows
// expect it last, after any path warnings.
const TMessage kImproper{TMessageOwner::None, "Ini file error",
                         "Ini file contains improper values - Defaults loaded",
                         TMessageIcon::Warning};
const TMessage kCannotCreate{TMessageOwner::None, "Ini file error", "Could not create Ini file",
                             TMessageIcon::Warning};

class TRecordedBoxes : public IMessageBoxes {
public:
    // Appends instead of opening a window, so the order of the boxes is kept and a test can
    // compare the whole sequence. Nothing here clears the list; tests that load several times
    // clear it between loads.
    void Show(const TMessage& message) override { Shown.push_back(message); }
    std::vector<TMessage> Shown;
};

// Everything the reader fills, side by side; "~" in the tables stands for the program's folder.
struct TValues {
    // The fields stand in the order of the file's lines, and rows, kFull and Loaded fill them by
    // position, so a field moved or added here must be moved there too. The default values let a
    // row stop early: {P, M, 1000, 0} leaves the four recent strings empty and the three switches
    // at 0.
    std::string PlayerPath{};
    std::string MovieDir{};
    std::int32_t CacheSize = 1000;
    std::int32_t SaveRecent = 1;
    std::string Video{};
    std::string Subtitle{};
    std::string Extra{};
    std::string Url{};
    std::int32_t Fullscreen = 0;
    std::int32_t OnTop = 0;
    std::int32_t Deinterlace = 0;

    // Compares every field, so a field added to the struct is checked by the tests without further
    // work here.
    bool operator==(const TValues&) const = default;
};

// PrintToString puts quotes round the strings and escapes control characters, so an empty value, a
// carriage return or a NUL can be told apart in a failure message.
void PrintTo(const TValues& v, std::ostream* os)
{
    *os << testing::PrintToString(v.PlayerPath) << " " << testing::PrintToString(v.MovieDir)
        << " " << v.CacheSize << " " << v.SaveRecent << " " << testing::PrintToString(v.Video)
        << " " << testing::PrintToString(v.Subtitle) << " " << testing::PrintToString(v.Extra)
        << " " << testing::PrintToString(v.Url) << " " << v.Fullscreen << " " << v.OnTop << " "
        << v.Deinterlace;
}

using TLines = std::vector<std::string>;

// The end follows the last line too, so {"a", "b"} with "\n" gives "a\nb\n", and no lines at all
// give an empty string. A row that needs an unfinished last line cuts it off or appends text
// afterwards.
std::string Joined(const TLines& lines, const std::string& end)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + end;
    return bytes;
}

std::string Crlf(const TLines& lines)
{
    return Joined(lines, "\r\n");
}

std::string Lf(const TLines& lines)
{
    return Joined(lines, "\n");
}

// Works on its own copy, so kFullLines stays as it is for the next row. The index counts from 0,
// which makes 2 the cache line and 3 the switch; at() throws on an index past the end.
TLines With(TLines lines, std::size_t index, const std::string& value)
{
    lines.at(index) = value;
    return lines;
}

TLines Inserted(TLines lines, std::size_t index, const std::string& value)
{
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), value);
    return lines;
}

// count must not exceed the number of lines, as the end iterator is reached by plain addition
// without a check.
TLines First(const TLines& lines, std::size_t count)
{
    return TLines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
}

// The player the defaults find beside the program.
const std::string kBeside = kNativePathStyle == TPathStyle::Windows ? "~\\mplayer.exe" : "~/mplayer";
// This player and the movie folder below are made by SetUp, so rows that use them get no path
// warnings. It lies in bin, apart from kBeside, so that removing the default player between rows
// does not touch it.
const std::string P = "~/bin/mplayer";
const std::string M = "~/movies";
const TLines kFullLines{P, M, "1000", "1", "~/a.avi", "~/a.srt", "-nosound", "http://host/live",
                        "1", "0", "1"};
// What kFullLines should read as. The last three numbers, 1, 0, 1, alternate so that a reader that
// slips by one line gives a visible difference.
const TValues kFull{P, M, 1000, 1, "~/a.avi", "~/a.srt", "-nosound", "http://host/live", 1, 0, 1};

// Edits a copy, so the shared kFull is left alone. The parameter is a plain function pointer,
// which takes a lambda only if it captures nothing.
TValues Changed(TValues values, void (*change)(TValues&))
{
    change(values);
    return values;
}

class IniFileTest : public ::testing::Test {
protected:
    // Builds a folder that serves as the program's and holds bin, movies, path and home. Tests
    // that count its entries expect these four plus kadrix.ini, so another entry made here changes
    // their count of 5. The config folder is only named, not created.
    void SetUp() override
    {
        fs::create_directories(dir.Path() / "bin");
        WriteBytes(dir.Path() / "bin" / "mplayer", "");
        fs::create_directory(dir.Path() / "movies");
        // No mplayer on PATH unless a test puts one there.
        fs::create_directory(dir.Path() / "path");
        // getenv may return null, and its pointer may not outlive a change to the environment, so
        // the text is copied before setenv replaces it.
        if (const char* path = std::getenv("PATH"))
            savedPath = path;
        setenv("PATH", (dir / "path").c_str(), 1);
        // Without a kadrix.ini beside the program the settings live here.
        fs::create_directory(dir.Path() / "home");
        if (const char* home = std::getenv("HOME"))
            savedHome = home;
        setenv("HOME", (dir / "home").c_str(), 1);
        // Points the settings folder into the test's own directory, so a load without a kadrix.ini
        // beside the program does not reach the real user's settings.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        state.ProgramDir = dir.Path().string();
    }
    // The environment belongs to the whole process, so PATH and HOME are put back before the next
    // test runs.
    void TearDown() override
    {
        setenv("PATH", savedPath.c_str(), 1);
        setenv("HOME", savedHome.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }

    // Turns each "~" of a table into the test folder's path, which is known only at run time. It
    // serves single values and whole file contents alike; text without "~" comes back unchanged.
    std::string Expand(std::string s) const
    {
        for (std::size_t at = s.find('~'); at != std::string::npos; at = s.find('~', at))
            s.replace(at, 1, dir.Path().string());
        return s;
    }
    // The pointers refer to the fields of the by-value copy, so the table's row is not altered and
    // can be printed or expanded again. Numbers need no expansion.
    TValues Expand(TValues v) const
    {
        for (std::string* s : {&v.PlayerPath, &v.MovieDir, &v.Video, &v.Subtitle, &v.Extra, &v.Url})
            *s = Expand(*s);
        return v;
    }
    // Gathers what the loader spread over state and recent into one value, so a single comparison
    // covers both. IniPath and IniUsable are left out and are checked by themselves.
    TValues Loaded() const
    {
        return {state.PlayerPath, state.MovieDir, state.CacheSize,    state.SaveRecent,
                recent.Video,     recent.Subtitle, recent.Extra,      recent.Url,
                recent.Fullscreen, recent.OnTop,   recent.Deinterlace};
    }
    // The reverse of Loaded. It does not touch ProgramDir, IniPath or IniUsable, so a test that
    // saves without loading first has to set IniUsable itself.
    void SetValues(const TValues& v)
    {
        state.PlayerPath = v.PlayerPath;
        state.MovieDir = v.MovieDir;
        state.CacheSize = v.CacheSize;
        state.SaveRecent = v.SaveRecent;
        recent = {v.Video, v.Subtitle, v.Extra, v.Url, v.Fullscreen, v.OnTop, v.Deinterlace};
    }
    fs::path Ini() const { return dir.Path() / "kadrix.ini"; }
    // Needs state.ProgramDir to be set, as the file is first looked for there. Boxes are added to
    // those already recorded.
    void Load() { LoadIniFile(state, recent, boxes); }

    fs::path ConfigIni() const { return dir.Path() / "config" / "kadrix" / "kadrix.ini"; }

    TTempDir dir;
    std::string savedPath, savedHome;
    // GoogleTest builds a new fixture for each test but not for each row of a table, so the loops
    // below reset these objects themselves.
    TAppState state;
    TRecentParameters recent;
    TRecordedBoxes boxes;
};

struct TFileRow {
    const char* name;
    std::string file;
    // Whether an empty file named kBeside exists during the load. It matters where the defaults
    // are taken; a file with proper values keeps its own player path.
    bool playerBesideProgram;
    TValues expected;
    std::vector<TMessage> messages;
};

// Each row is written as kadrix.ini beside the program and loaded from a clean start. "Empty cache
// line" shows why blanks matter: the blank is passed over, so "1" is taken as the cache and the
// video path as the switch, which is no number and brings the improper values box.
TEST_F(IniFileTest, WholeFilesGiveTheirValuesAndMessages)
{
    // The result when the switch is 0: the four main values, with the recent ones left at their
    // defaults even if the file has lines for them.
    const TValues off{P, M, 1000, 0};
    // After an unreadable number the movie folder falls back to the program's folder, the cache to
    // 1000 and the switch to 1, though other values had been read. The player path is replaced
    // only if a default player is found, so without one P stays.
    const TValues improper{P, "~", 1000, 1};
    const TFileRow rows[] = {
        {"switch on, CR LF", Crlf(kFullLines), false, kFull, {}},
        {"switch on, bare LF", Lf(kFullLines), false, kFull, {}},
        {"no line end after the last line", Crlf(kFullLines).substr(0, Crlf(kFullLines).size() - 2),
         false, kFull, {}},
        {"switch off, four lines", Crlf(With(First(kFullLines, 4), 3, "0")), false, off, {}},
        {"switch off leaves later lines unread", Crlf(With(kFullLines, 3, "0")), false, off, {}},
        {"switch 2 leaves the recent lines unread", Crlf(With(kFullLines, 3, "2")), false,
         {P, M, 1000, 2}, {}},
        {"empty line before the cache line is passed over", Crlf(Inserted(kFullLines, 2, "")),
         false, kFull, {}},
        {"blank lines before a number are passed over",
         Crlf(Inserted(Inserted(kFullLines, 9, " \t"), 9, "")), false, kFull, {}},
        {"empty cache line with the switch on", Crlf(With(kFullLines, 2, "")), false, improper,
         {kImproper}},
        {"cache 50 becomes 1000", Crlf(With(kFullLines, 2, "50")), false, kFull, {}},
        {"cache 99 becomes 1000", Crlf(With(kFullLines, 2, "99")), false, kFull, {}},
        {"cache 100 is kept", Crlf(With(kFullLines, 2, "100")), false,
         Changed(kFull, [](TValues& v) { v.CacheSize = 100; }), {}},
        {"cache above 20000 is kept", Crlf(With(kFullLines, 2, "20001")), false,
         Changed(kFull, [](TValues& v) { v.CacheSize = 20001; }), {}},
        {"cache $3E8 is 1000", Crlf(With(kFullLines, 2, "$3E8")), false, kFull, {}},
        {"cache $FFFFFFFF is -1, so 1000", Crlf(With(kFullLines, 2, "$FFFFFFFF")), false, kFull,
         {}},
        {"cache abc, default player beside the program", Crlf(With(kFullLines, 2, "abc")), true,
         {kBeside, "~", 1000, 1}, {kImproper}},
        {"cache abc, no default player keeps the path read", Crlf(With(kFullLines, 2, "abc")),
         false, improper, {kImproper}},
        {"cache 2147483648 is out of range", Crlf(With(kFullLines, 2, "2147483648")), false,
         improper, {kImproper}},
        {"a 33-character cache is read as its first 32",
         Crlf(With(kFullLines, 2, std::string(29, '0') + "2000")), false,
         Changed(kFull, [](TValues& v) { v.CacheSize = 200; }), {}},
        {"an improper recent number keeps what was read before it",
         Crlf(With(With(kFullLines, 2, "5000"), 9, "abc")), true,
         {kBeside, "~", 1000, 1, "~/a.avi", "~/a.srt", "-nosound", "http://host/live", 1, 0,
          0},
         {kImproper}},
        {"a lone carriage return inside a value is dropped",
         Crlf(With(kFullLines, 6, "-vf\rscale")), false,
         Changed(kFull, [](TValues& v) { v.Extra = "-vfscale"; }), {}},
        {"carriage returns before the line end are dropped",
         Crlf(With(kFullLines, 4, "~/a.avi\r\r")), false, kFull, {}},
        {"a NUL inside a value is kept", Crlf(With(kFullLines, 6, "a\0b"s)), false,
         Changed(kFull, [](TValues& v) { v.Extra = "a\0b"s; }), {}},
        {"both path warnings, values kept", Crlf(With(With(kFullLines, 0, "~/none"), 1, "~/none")),
         false, Changed(kFull, [](TValues& v) { v.PlayerPath = v.MovieDir = "~/none"; }),
         {kNoPlayer, kNoMovieDir}},
        {"a folder is no player", Crlf(With(kFullLines, 0, M)), false,
         Changed(kFull, [](TValues& v) { v.PlayerPath = M; }), {kNoPlayer}},
        {"a file is no movie folder", Crlf(With(kFullLines, 1, P)), false,
         Changed(kFull, [](TValues& v) { v.MovieDir = P; }), {kNoMovieDir}},
        {"empty path lines warn and stay empty", Crlf({"", "", "1000", "0"}), false,
         {"", "", 1000, 0}, {kNoPlayer, kNoMovieDir}},
        {"the warnings come before the improper values box",
         Crlf({"~/none", "~/none", "abc", "1"}), false, {"~/none", "~", 1000, 1},
         {kNoPlayer, kNoMovieDir, kImproper}},
        // What a first run that was killed leaves: no warnings, the defaults.
        {"empty file reads as no file", "", false, {"", "~", 1000, 1}, {}},
        {"empty file, default player beside the program", "", true, {kBeside, "~", 1000, 1}, {}},
        {"a line end alone is no empty file", "\r\n", false, {"", "", 1000, 0}, {kNoPlayer, kNoMovieDir}},
        {"ends after line 1", Crlf(First(kFullLines, 1)), false, {P, "", 1000, 0}, {kNoMovieDir}},
        {"ends after line 2", Crlf(First(kFullLines, 2)), false, off, {}},
        {"ends after line 3", Crlf(First(kFullLines, 3)), false, off, {}},
        {"ends after line 4", Crlf(First(kFullLines, 4)), false, {P, M, 1000, 1}, {}},
        {"ends after line 5", Crlf(First(kFullLines, 5)), false, {P, M, 1000, 1, "~/a.avi"}, {}},
        {"ends after line 6", Crlf(First(kFullLines, 6)), false,
         {P, M, 1000, 1, "~/a.avi", "~/a.srt"}, {}},
        {"ends after line 7", Crlf(First(kFullLines, 7)), false,
         {P, M, 1000, 1, "~/a.avi", "~/a.srt", "-nosound"}, {}},
        {"ends after line 8", Crlf(First(kFullLines, 8)), false,
         {P, M, 1000, 1, "~/a.avi", "~/a.srt", "-nosound", "http://host/live"}, {}},
        {"ends after line 9", Crlf(First(kFullLines, 9)), false,
         {P, M, 1000, 1, "~/a.avi", "~/a.srt", "-nosound", "http://host/live", 1}, {}},
        {"ends after line 10", Crlf(First(kFullLines, 10)), false,
         {P, M, 1000, 1, "~/a.avi", "~/a.srt", "-nosound", "http://host/live", 1, 0}, {}},
        {"ends inside line 2", Crlf(First(kFullLines, 1)) + "~/mov", false,
         {P, "~/mov", 1000, 0}, {kNoMovieDir}},
    };
    // The rows share one folder, so everything a row may have left behind is cleared or
    // overwritten before the load.
    for (const TFileRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A player left by an earlier row would turn up as the default in this one. Removing a
        // file that does not exist is no error here.
        fs::remove(Expand(kBeside));
        if (row.playerBesideProgram)
            WriteBytes(Expand(kBeside), "");
        WriteBytes(Ini(), Expand(row.file));
        // The reset empties ProgramDir as well, so it must be set again before Load, or the file
        // would not be looked for in this folder.
        state = {};
        state.ProgramDir = dir.Path().string();
        recent = {};
        boxes.Shown.clear();

        Load();

        EXPECT_EQ(Loaded(), Expand(row.expected));
        // Compares number and order too, so a warning shown twice or after the improper values box
        // fails the row.
        EXPECT_EQ(boxes.Shown, row.messages);
        // Improper values or a short file still count as usable: the file could be read, so a
        // later save may replace it.
        EXPECT_TRUE(state.IniUsable);
        // Reading must not write, not even when defaults replaced improper values.
        EXPECT_EQ(ReadBytes(Ini()), Expand(row.file)) << "loading changed the file";
    }
}

// The text may hold control characters, hence a std::string and the escaped form in the trace.
struct TIntegerRow {
    std::string text;
    std::optional<std::int32_t> value; // none: a read error
};

// A number on a line whose value is stored as read (the fullscreen switch).
TEST_F(IniFileTest, IntegerLinesReadAsNumbersOrErrors)
{
    // The forms themselves are ParseInteger's table; these are how a number line is cut out.
    const TIntegerRow rows[] = {
        {"7", 7},
        {"$FFFFFFFF", -1},
        {"abc", std::nullopt},
        {" \t 5 and the rest of the line", 5},
        {"5\x01junk", 5},
        {"5\rjunk", 5},
        {"12abc", std::nullopt},
        {std::string(32, '0') + "1", 0},
        {std::string(30, '0') + "123", 12},
        {"123456789012345678901234567890123", std::nullopt},
    };
    // The text goes to index 8, the fullscreen line. Reading stops after 32 characters: 32 zeros
    // and "1" give 0, and 30 zeros and "123" give 12. The 33-digit number is cut to 32 digits,
    // still far beyond 32 bits, so it is an error. A control character or a blank after the digits
    // ends the number, while a letter directly after them, as in "12abc", makes it an error.
    for (const TIntegerRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.text));
        WriteBytes(Ini(), Expand(Crlf(With(kFullLines, 8, row.text))));
        // Without this a failed read could show the number of the row before instead of 0. The
        // state keeps the ProgramDir that SetUp gave it, so it needs no reset.
        recent = {};
        boxes.Shown.clear();

        Load();

        if (row.value) {
            EXPECT_EQ(recent.Fullscreen, *row.value);
            EXPECT_EQ(boxes.Shown, std::vector<TMessage>{});
            // If text behind the number were left unread, it would be taken for the next line's
            // value. On top 0 and deinterlace 1 together show that the following two lines were
            // still read in step.
            EXPECT_EQ(recent.OnTop, 0) << "the rest of the number's line was not skipped";
            EXPECT_EQ(recent.Deinterlace, 1);
        } else {
            // The bad number is not stored, not even its leading digits: "12abc" leaves 0, not 12.
            EXPECT_EQ(recent.Fullscreen, 0);
            EXPECT_EQ(boxes.Shown, std::vector<TMessage>{kImproper});
        }
    }
}

// The two flags say where a player file is placed; expectedPlayer is the path the load should
// choose, with "" when there is none.
struct TMissingRow {
    const char* name;
    bool playerBesideProgram;
    bool playerOnPath;
    std::string expectedPlayer;
};

#ifndef _WIN32
// No kadrix.ini beside the program: the user's config folder gets an empty one.
TEST_F(IniFileTest, MissingFileIsCreatedEmptyAndDefaultsApply)
{
    // The first row has a player in both places, which fixes the order of the search: the
    // program's folder before PATH.
    const TMissingRow rows[] = {
        {"player beside the program wins", true, true, "~/mplayer"},
        {"player on PATH", false, true, "~/path/mplayer"},
        {"no player anywhere", false, false, ""},
    };
    for (const TMissingRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The file has to be missing both here and in the config folder for the load to create
        // one; the latter is removed at the end of each round.
        fs::remove(Ini());
        fs::remove(dir.Path() / "mplayer");
        fs::remove(dir.Path() / "path" / "mplayer");
        if (row.playerBesideProgram)
            WriteBytes(dir.Path() / "mplayer", "");
        if (row.playerOnPath) {
            WriteBytes(dir.Path() / "path" / "mplayer", "");
            // The player on PATH is given its execute permission explicitly. The one beside the
            // program is a plain empty file and is expected to be found all the same.
            fs::permissions(dir.Path() / "path" / "mplayer", fs::perms::owner_all);
        }
        state = {};
        state.ProgramDir = dir.Path().string();
        recent = {};
        boxes.Shown.clear();

        Load();

        // With the settings in the config folder the default movie folder is the home folder, here
        // the one SetUp put in HOME, and not the program's folder as with a file beside the
        // program.
        EXPECT_EQ(Loaded(), Expand(TValues{row.expectedPlayer, "~/home", 1000, 1}));
        EXPECT_TRUE(state.IniUsable);
        EXPECT_EQ(boxes.Shown, std::vector<TMessage>{});
        // The load records which file it settled on, and the later save goes by this path.
        EXPECT_EQ(state.IniPath, ConfigIni().string());
        ASSERT_TRUE(fs::is_regular_file(ConfigIni()));
        EXPECT_EQ(fs::file_size(ConfigIni()), 0u);
        EXPECT_FALSE(fs::exists(Ini()));
        // Makes the file missing again for the next row. The folder around it stays, so the first
        // row alone also covers its creation.
        fs::remove(ConfigIni());
    }
}

#endif

// The values are saved as they stand, without "~", so bytes can be written out literally.
struct TSaveRow {
    const char* name;
    TValues values;
    std::string bytes;
};

// Fixes the written format: CR LF after each line, four lines when the switch is not 1, eleven
// when it is, and numbers in plain decimal without correction, so a cache of -5 is written
// although a load would make it 1000.
TEST_F(IniFileTest, SavedStatesHaveTheirExactBytes)
{
    // A line feed inside a value would split it in two and shift every line after it, so such a
    // value becomes an empty line: "/opt/mp\nlayer" is written as "\r\n". The s suffix on strings
    // with \0 keeps what follows the NUL, which a plain literal would lose on conversion.
    const TSaveRow rows[] = {
        {"switch on",
         {"/opt/mplayer", "/media/films", 1000, 1, "/media/films/a.avi", "/media/films/a.srt", "",
          "", 1, 0, 0},
         "/opt/mplayer\r\n/media/films\r\n1000\r\n1\r\n/media/films/a.avi\r\n"
         "/media/films/a.srt\r\n\r\n\r\n1\r\n0\r\n0\r\n"},
        {"switch off writes four lines",
         {"/opt/mplayer", "/media/films", 20000, 0, "/media/films/a.avi", "s", "e", "u", 1, 1, 1},
         "/opt/mplayer\r\n/media/films\r\n20000\r\n0\r\n"},
        {"switch 2 is written back as 2", {"", "", 1000, 2, "v"}, "\r\n\r\n1000\r\n2\r\n"},
        {"negative numbers", {"p", "m", -5, 1, "", "", "", "", -1, INT32_MIN, 0},
         "p\r\nm\r\n-5\r\n1\r\n\r\n\r\n\r\n\r\n-1\r\n-2147483648\r\n0\r\n"},
        {"values with a line feed are written as empty lines",
         {"/opt/mp\nlayer", "m", 1000, 1, "a\nb", "s", "\n", "u", 0, 1, 0},
         "\r\nm\r\n1000\r\n1\r\n\r\ns\r\n\r\nu\r\n0\r\n1\r\n0\r\n"},
        {"carriage returns and NULs are written as they are",
         {"p", "m", 1000, 1, "a\rb", "s\r", "e\0f"s, "u", 0, 0, 0},
         "p\r\nm\r\n1000\r\n1\r\na\rb\r\ns\r\r\ne\0f\r\nu\r\n0\r\n0\r\n0\r\n"s},
    };
    for (const TSaveRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Two full files are longer than anything the rows save, so bytes left over from the old
        // contents would show at the end.
        WriteBytes(Ini(), Crlf(kFullLines) + Crlf(kFullLines));
        // No load has run here, so the flag that allows saving is set by hand.
        state.IniUsable = true;
        SetValues(row.values);

        SaveIniFile(state, recent);

        EXPECT_EQ(ReadBytes(Ini()), row.bytes);
        // The five are bin, movies, path, home and kadrix.ini itself.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 5)
            << "a temporary file was left beside kadrix.ini";
    }
}

// The Windows name beside the program has a backslash always put between, so a program at a
// drive root has C:\\kadrix.ini.
TEST(IniFileLocationTest, OnWindowsTheFileBesideTheProgramIsNamedWithABackslash)
{
    const struct {
        std::string programDir;
        std::string path;
    } rows[] = {
        {R"(C:\Program Files\kadrix)", R"(C:\Program Files\kadrix\kadrix.ini)"},
        {R"(C:\)", R"(C:\\kadrix.ini)"},
        {R"(\\srv\share)", R"(\\srv\share\kadrix.ini)"},
    };
    // The style is passed in rather than taken from the platform, so the Windows names are checked
    // on every system the tests run on.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.programDir);
        EXPECT_EQ(IniFileBeside(row.programDir, TPathStyle::Windows), row.path);
    }
}

// Two cases with the same flag: a missing file is not created, and an existing one keeps its
// bytes. The full set of values makes sure there would have been something to write.
TEST_F(IniFileTest, NothingIsSavedWhenTheFileWasNotUsable)
{
    state.IniUsable = false;
    SetValues(kFull);

    SaveIniFile(state, recent);
    EXPECT_FALSE(fs::exists(Ini()));

    WriteBytes(Ini(), "old\r\n");
    SaveIniFile(state, recent);
    EXPECT_EQ(ReadBytes(Ini()), "old\r\n");
}

TEST_F(IniFileTest, SavedValuesLoadAgain)
{
    // An empty file beside the program makes the load below look here and not in the config
    // folder.
    WriteBytes(Ini(), "");
    state.IniUsable = true;
    SetValues(Expand(kFull));
    SaveIniFile(state, recent);
    // Both objects are emptied so that the values compared below can only have come from the file.
    state = {};
    state.ProgramDir = dir.Path().string();
    recent = {};

    Load();

    EXPECT_EQ(Loaded(), Expand(kFull));
    // The paths were expanded to ones SetUp created, so the round trip brings no path warning
    // either.
    EXPECT_EQ(boxes.Shown, std::vector<TMessage>{});
}

#ifndef _WIN32
// The file found at start-up is the one written at exit, whatever changed in between; through a
// link, the file it names is rewritten and the link stays.
TEST_F(IniFileTest, SaveGoesToTheFileFoundAtStartUp)
{
    // Nothing lies beside the program yet, so this load creates the file in the config folder and
    // remembers its path.
    Load();
    ASSERT_EQ(state.IniPath, ConfigIni().string());
    // From here a fresh search would give another answer twice over: the config folder has moved,
    // and a kadrix.ini now lies beside the program. The save must follow the remembered path
    // instead.
    setenv("XDG_CONFIG_HOME", (dir / "elsewhere").c_str(), 1);
    WriteBytes(Ini(), "");
    state.CacheSize = 4321;
    SaveIniFile(state, recent);
    // An empty player, the home folder as movie folder and the switch at 1 are the defaults of the
    // first load, so all eleven lines are written with the recent ones empty or 0.
    EXPECT_EQ(ReadBytes(ConfigIni()), Expand(Crlf({"", "~/home", "4321", "1", "", "", "", "", "0", "0", "0"})));
    EXPECT_EQ(ReadBytes(Ini()), "");
    EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere"));

    fs::remove(Ini());
    WriteBytes(dir.Path() / "real.ini", Crlf({"", "", "1000", "0"}));
    // The target is relative and is resolved from the link's own folder, so it means the real.ini
    // just written next to it.
    fs::create_symlink("real.ini", Ini());
    // Clears the remembered path, so the next load searches again and finds the link beside the
    // program.
    state = {};
    state.ProgramDir = dir.Path().string();
    Load();
    state.CacheSize = 2000;
    SaveIniFile(state, recent);
    // Putting a new file in place of the link would leave a plain file here and real.ini with the
    // old cache. The save has to reach the target.
    EXPECT_TRUE(fs::is_symlink(Ini()));
    EXPECT_EQ(ReadBytes(dir.Path() / "real.ini"), Crlf({"", "", "2000", "0"}));
}

// A save replaces the file with a new one, which takes the old one's mode.
TEST_F(IniFileTest, ASaveKeepsTheFilesMode)
{
    using enum fs::perms;
    // These are 0640, 0606 and 0600. The second gives others more than the group, which the usual
    // creation masks do not produce, so it can hardly come out right by chance.
    const fs::perms rows[] = {owner_read | owner_write | group_read,
                              owner_read | owner_write | others_read | others_write,
                              owner_read | owner_write};
    for (const fs::perms mode : rows) {
        SCOPED_TRACE(static_cast<int>(mode));
        WriteBytes(Ini(), Crlf({"", "", "1000", "0"}));
        fs::permissions(Ini(), mode);
        // Saves without a load; the switch and the other values are whatever the state holds, as
        // only the mode is checked.
        state.IniUsable = true;
        SaveIniFile(state, recent);
        EXPECT_EQ(fs::status(Ini()).permissions(), mode);
    }
}

#endif

// Readable or not is up to the user running it (see the permissions test); a folder in the
// file's place cannot be read by anyone.
TEST_F(IniFileTest, FileThatCannotBeReadIsLeftAlone)
{
    // The file inside makes the folder one that a plain remove cannot delete, and its bytes show
    // afterwards that nothing was replaced.
    fs::create_directory(Ini());
    WriteBytes(Ini() / "inside", "kept");
    WriteBytes(Expand(kBeside), "");

    Load();

    // Defaults are used as for an empty file beside the program: the player found there and the
    // program's folder for the movies.
    EXPECT_EQ(Loaded(), Expand(TValues{kBeside, "~", 1000, 1}));
    // Tells the save to keep its hands off. The load itself shows no box for this case.
    EXPECT_FALSE(state.IniUsable);
    EXPECT_EQ(boxes.Shown, std::vector<TMessage>{});
    SaveIniFile(state, recent);
    EXPECT_TRUE(fs::is_directory(Ini()));
    EXPECT_EQ(ReadBytes(Ini() / "inside"), "kept");
}

// Windows' ANSI calls take at most MAX_PATH characters, and tmpfs, a user to run as and POSIX
// permissions are Linux's.
#ifndef _WIN32
TEST_F(IniFileTest, NoPathLengthLimit)
{
    // Six nested names of 60 characters with a separator each add 366 characters to the temporary
    // folder. The length is in the whole path, since a single name is commonly limited to 255
    // bytes.
    std::string programDir = dir.Path().string();
    for (int i = 0; i < 6; ++i)
        programDir += "/" + std::string(60, static_cast<char>('a' + i));
    fs::create_directories(programDir);
    ASSERT_GT(programDir.size(), 300u);
    WriteBytes(programDir + "/kadrix.ini", "");
    state.ProgramDir = programDir;

    Load();
    EXPECT_TRUE(state.IniUsable);
    EXPECT_EQ(boxes.Shown, std::vector<TMessage>{});
    // The movie folder default is the program's folder, so the long path also has to pass through
    // a value and back into the file.
    EXPECT_EQ(state.MovieDir, programDir);

    // The save has to cope with the same length, including for any file it makes next to
    // kadrix.ini.
    state.CacheSize = 4321;
    SaveIniFile(state, recent);
    EXPECT_EQ(ReadBytes(programDir + "/kadrix.ini"),
              Crlf({"", programDir, "4321", "1", "", "", "", "", "0", "0", "0"}));
}

// A full disk: the program folder is a tiny file system of its own.
class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mounts over the empty temporary folder, so whatever is written there counts against 64
        // KiB. Mounting needs privileges; where it fails the test is skipped, not failed.
        if (mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
        // Set only after the mount succeeded. TearDown also runs after a skip and must not unmount
        // then.
        mounted = true;
    }
    void TearDown() override
    {
        // Detaches at once even if something still holds the mount. It has to happen before the
        // TTempDir member is destroyed, because a folder that is a mount point cannot be removed.
        if (mounted)
            umount2(dir.Path().c_str(), MNT_DETACH);
    }

    TTempDir dir;
    bool mounted = false;
};

// Sizes of the two strings in bytes; a size of 0 leaves that string empty.
struct TFullDiskRow {
    const char* name;
    std::size_t playerPathSize;
    std::size_t urlSize;
};

TEST_F(FullDiskTest, SaveThatRunsOutOfSpaceLeavesTheOldBytes)
{
    // 256 KiB is four times the disk, so those rows fail on one string alone. In the last row the
    // 60 KiB address would fit by itself, but with the 8 KiB video it comes to 68 KiB, so space
    // runs out partway through.
    const TFullDiskRow rows[] = {
        {"the first line does not fit", 256 * 1024, 0},
        {"the last string does not fit", 0, 256 * 1024},
        {"the disk fills up within a line", 0, 60 * 1024},
    };
    const fs::path ini = dir.Path() / "kadrix.ini";
    const std::string old = "/opt/mplayer\r\n/media\r\n1000\r\n0\r\n";
    for (const TFullDiskRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row, so that each one starts from the same small file on an
        // otherwise empty disk.
        WriteBytes(ini, old);
        TAppState state;
        state.ProgramDir = dir.Path().string();
        state.IniUsable = true;
        state.PlayerPath = std::string(row.playerPathSize, 'p');
        TRecentParameters recent;
        recent.Url = std::string(row.urlSize, 'u');
        recent.Video = std::string(8 * 1024, 'v');

        SaveIniFile(state, recent);

        EXPECT_EQ(ReadBytes(ini), old);
        // Just kadrix.ini: the mount hides anything below it, and a half-written temporary file
        // must be gone, as it would keep the disk full.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1)
            << "a temporary file was left on the full disk";
    }
}

// Permissions of the folder decide whether a new file can take the old one's place; those of the
// file decide whether it can be read and written directly. The rows combine the two.
struct TPermissionRow {
    const char* name;
    fs::perms folder;
    fs::perms file;
    std::string printed; // by the probe's load
    bool rewritten;
};

// File permissions only bind an unprivileged user, so the probe loads and saves as nobody.
TEST(IniFilePermissionsTest, ReadOnlyOrUnreadableFilesAreLeftAsTheyWere)
{
    using enum fs::perms;
    // The player path does not exist, so a proper load prints that one warning first and then the
    // values. The movie folder does exist and stays silent.
    const std::string kLoaded =
        "Message=main|kadrix|Couldn't locate mplayer. Please specify correct path on settings "
        "tab.|none\nPlayerPath=/nonexistent/mplayer\nMovieDir=~/prog\nCacheSize=1000\n"
        "SaveRecent=0\nIniUsable=1\n";
    // In the second row the folder would allow replacing the file, but the read-only mark is
    // respected and reported. In the third no new file can be made, yet the old one is writable,
    // so it is rewritten directly. In the last the load falls back to the defaults, prints no path
    // warning, and the save gives the reason.
    const TPermissionRow rows[] = {
        {"writable file and folder are rewritten", all, all, kLoaded, true},
        {"read-only file in a writable folder", all, owner_read | group_read | others_read,
         kLoaded + "Message=main|kadrix|kadrix.ini is read-only: your changes were not saved\n\n"
                   "~/prog/kadrix.ini|warning\n",
         false},
        {"writable file in a read-only folder is rewritten in place",
         owner_read | owner_exec | group_read | group_exec | others_read | others_exec, all,
         kLoaded, true},
        {"file that may not be read", all, owner_write | group_write | others_write,
         "PlayerPath=\nMovieDir=~/prog\nCacheSize=1000\nSaveRecent=1\nIniUsable=0\n"
         "Message=main|kadrix|Your changes were not saved to ~/prog/kadrix.ini:\n"
         "it cannot be read (Permission denied).|warning\n",
         false},
    };
    for (const TPermissionRow& row : rows) {
        SCOPED_TRACE(row.name);
        TTempDir dir;
        const fs::path prog = dir.Path() / "prog";
        fs::create_directory(prog);
        fs::create_directory(dir.Path() / "home");
        fs::create_directory(dir.Path() / "path");
        // Open to everyone, so the probe's user could create settings there. The check at the end
        // that .config is missing means something only because of that.
        fs::permissions(dir.Path() / "home", all);
        const std::string old = Crlf({"/nonexistent/mplayer", prog.string(), "1000", "0"});
        WriteBytes(prog / "kadrix.ini", old);
        // The modes are set after the file has been written, and the folder's last, since a folder
        // closed to writing would refuse the new file.
        fs::permissions(prog / "kadrix.ini", row.file);
        fs::permissions(prog, row.folder);
        auto expand = [&](std::string s) {
            for (std::size_t at = s.find('~'); at != std::string::npos; at = s.find('~', at))
                s.replace(at, 1, dir.Path().string());
            return s;
        };

        // The probe gets the program's folder and the new cache size, then the home, config and
        // PATH folders. It loads, changes the cache to 4321 and saves, returning what it printed
        // on the way.
        const std::string printed = RunProbe(
            {"loadsave", QString::fromStdString(prog.string()), "4321"},
            {dir / "home", dir / "home/.config", dir / "path"});

        EXPECT_EQ(printed, expand(row.printed));
        // The write-only row would otherwise keep an unprivileged test run from reading the
        // result. Only the read bit is added; the contents are untouched.
        fs::permissions(prog / "kadrix.ini", owner_read, fs::perm_options::add);
        // A rewritten file differs from the old one in the cache line alone.
        EXPECT_EQ(ReadBytes(prog / "kadrix.ini"),
                  row.rewritten ? Crlf({"/nonexistent/mplayer", prog.string(), "4321", "0"})
                                : old);
        EXPECT_EQ(std::distance(fs::directory_iterator(prog), {}), 1);
        EXPECT_FALSE(fs::exists(dir.Path() / "home/.config")) << "the settings went elsewhere";
    }
}

// No value in limit means the probe is started without a limit argument.
struct TShortSaveRow {
    const char* name;
    fs::perms folder;
    std::optional<std::size_t> limit; // bytes the saving process may write to a file
    bool rewritten;
};

// A save that comes up short at its very last byte, replacing the file or rewriting it in place
// in a folder nobody may write, leaves the old bytes.
TEST(IniFilePermissionsTest, SaveCutShortAtItsLastByteLeavesTheOldBytes)
{
    using enum fs::perms;
    // Without write permission on the folder no temporary file can be made there, which forces the
    // rewrite in place.
    const fs::perms readOnly = owner_read | owner_exec | group_read | group_exec | others_read | others_exec;
    // Nine digits against four make the new file five bytes longer than the old. A limit one byte
    // below the new size therefore still leaves room for the old bytes to be put back.
    const std::string oldCache = "1000", newCache = "123456789";
    TTempDir probeDir;
    // The program's path is part of the file, so the size depends on the temporary folder's name.
    // That is why one folder serves all rows here, instead of a new one for each. At newSize - 1
    // just the final line feed is missing.
    const std::size_t newSize = Crlf({"/nonexistent/mplayer", (probeDir.Path() / "prog").string(), newCache, "0"}).size();
    const TShortSaveRow rows[] = {
        {"replaced whole", all, std::nullopt, true},
        {"replaced whole, one byte short", all, newSize - 1, false},
        {"in place", readOnly, std::nullopt, true},
        {"in place, one byte short", readOnly, newSize - 1, false},
        {"in place, room to spare", readOnly, newSize + 1, true},
    };
    for (const TShortSaveRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TTempDir& dir = probeDir;
        const fs::path prog = dir.Path() / "prog";
        // In the first round the folder does not exist yet, and the error is of no interest; the
        // overload without this argument would throw.
        std::error_code ignored;
        // Gives back write permission before the removal, because a row before may have left the
        // folder closed and its file could then not be deleted.
        fs::permissions(prog, all, ignored);
        fs::remove_all(prog);
        fs::create_directory(prog);
        fs::create_directories(dir.Path() / "home");
        fs::create_directories(dir.Path() / "path");
        fs::permissions(dir.Path() / "home", all);
        const std::string old = Crlf({"/nonexistent/mplayer", prog.string(), oldCache, "0"});
        const std::string saved = Crlf({"/nonexistent/mplayer", prog.string(), newCache, "0"});
        // Guards the limits in the table: if the contents built here had another length, "one byte
        // short" would no longer be true.
        ASSERT_EQ(saved.size(), newSize);
        WriteBytes(prog / "kadrix.ini", old);
        fs::permissions(prog / "kadrix.ini", all);
        fs::permissions(prog, row.folder);
        QStringList args{"loadsave", QString::fromStdString(prog.string()), QString::fromStdString(newCache)};
        if (row.limit)
            args << QString::number(*row.limit);

        RunProbe(args, {dir / "home", dir / "home/.config", dir / "path"});

        // The probe's output is ignored in this test; the bytes on disk decide.
        EXPECT_EQ(ReadBytes(prog / "kadrix.ini"), row.rewritten ? saved : old);
        EXPECT_EQ(std::distance(fs::directory_iterator(prog), {}), 1) << "a temporary file was left";
    }
}
#else

// The user's own settings file, %APPDATA%\\kadrix\\kadrix.ini, and its folder, which a test
// removes again.
std::string AppDataFolder()
{
    return ConfigFolder() + "\\kadrix";
}
std::string AppDataIni()
{
    return AppDataFolder() + "\\kadrix.ini";
}

// The movie folder of settings that live in %APPDATA%: the user's Videos folder, else home.
std::string UsersMovieFolder()
{
    return DirectoryExists(VideosFolder()) ? VideosFolder() : HomeFolder();
}

// Covers the installed case and the portable one; emptyIniBeside chooses between them, and the
// rest says which players exist.
struct TWindowsMissingRow {
    const char* name;
    // An empty kadrix.ini beside the program, as the portable zip has.
    bool emptyIniBeside;
    bool playerBesideProgram;
    bool playerOnPath;
    std::string expectedPlayer;
};

// Without a kadrix.ini beside the program, as installed into Program Files, an empty one is made
// in %APPDATA%\\kadrix and the defaults apply: the Videos folder, and the player beside the
// program or else the first on PATH. With an empty one beside it, as unpacked from the zip, that
// one is used: the movie folder is the program's, and only a player beside it is taken.
TEST_F(IniFileTest, MissingSettingsAreMadeInAppDataUnlessAnEmptyFileIsBesideTheProgram)
{
    const TWindowsMissingRow rows[] = {
        {"installed: player beside the program wins", false, true, true, kBeside},
        {"installed: player on PATH", false, false, true, "~\\path\\mplayer.exe"},
        {"installed: no player anywhere", false, false, false, ""},
        {"portable: player beside the program", true, true, true, kBeside},
        {"portable: a player only on PATH is not taken", true, false, true, ""},
    };
    for (const TWindowsMissingRow& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(Ini());
        // A settings file left in %APPDATA% by an earlier row or test would be loaded instead of
        // being made.
        fs::remove(AppDataIni());
        fs::remove(Expand(kBeside));
        fs::remove(dir.Path() / "path" / "mplayer.exe");
        if (row.emptyIniBeside)
            WriteBytes(Ini(), "");
        if (row.playerBesideProgram)
            WriteBytes(Expand(kBeside), "");
        if (row.playerOnPath)
            WriteBytes(dir.Path() / "path" / "mplayer.exe", "");
        state = {};
        state.ProgramDir = dir.Path().string();
        recent = {};
        boxes.Shown.clear();

        Load();

        const std::string movies = row.emptyIniBeside ? dir.Path().string() : UsersMovieFolder();
        EXPECT_EQ(Loaded(), Expand(TValues{row.expectedPlayer, movies, 1000, 1}));
        EXPECT_TRUE(state.IniUsable);
        EXPECT_EQ(boxes.Shown, std::vector<TMessage>{});
        const std::string used = row.emptyIniBeside ? dir.Path().string() + "\\kadrix.ini" : AppDataIni();
        // Compared as text, so the exact spelling of the path counts and not only the file it
        // leads to.
        EXPECT_EQ(state.IniPath, used);
        ASSERT_TRUE(FileExists(used));
        EXPECT_EQ(ReadWholeFile(used).Bytes, "");
        // Together with the next check this means exactly one of the two places holds a file: the
        // load must not make one in the other.
        EXPECT_EQ(PathExists(Ini().string()), row.emptyIniBeside) << "a kadrix.ini beside the program";
        EXPECT_EQ(PathExists(AppDataIni()), !row.emptyIniBeside) << "a kadrix.ini in %APPDATA%";

        // What the next start reads is what this one saved.
        state.CacheSize = 2345;
        SaveIniFile(state, recent);
        // The line ends on both sides make sure that a whole line is matched and not digits within
        // a path.
        EXPECT_NE(ReadWholeFile(used).Bytes.find("\r\n2345\r\n"), std::string::npos);
    }
    fs::remove(AppDataIni());
}

// Where %APPDATA%\\kadrix cannot be made, a file of that name in its place, the start says so and
// saves nothing.
TEST_F(IniFileTest, SettingsThatCannotBeMadeInAppDataAreReported)
{
    std::error_code ignored;
    fs::remove_all(AppDataFolder(), ignored);
    // A file where the folder should be makes creating the folder fail for any user, without
    // touching permissions.
    WriteBytes(AppDataFolder(), "in the way");

    Load();

    EXPECT_FALSE(state.IniUsable);
    EXPECT_EQ(boxes.Shown, std::vector<TMessage>{kCannotCreate});
    // The session still gets its defaults; only the saving is given up.
    EXPECT_EQ(Loaded(), (TValues{"", UsersMovieFolder(), 1000, 1}));
    SaveIniFile(state, recent);
    EXPECT_EQ(ReadWholeFile(AppDataFolder()).Bytes, "in the way");
    fs::remove(AppDataFolder());
}

TEST_F(IniFileTest, ReadOnlyFileIsLeftAsItWas)
{
    const std::string old = Expand(Crlf({P, M, "1000", "0"}));
    WriteBytes(Ini(), old);
    ASSERT_TRUE(SetFileAttributesA(Ini().string().c_str(), FILE_ATTRIBUTE_READONLY));

    Load();
    // Read-only does not matter to the load, which could read the file, so it is the save itself
    // that has to hold back.
    EXPECT_TRUE(state.IniUsable);
    state.CacheSize = 4321;
    SaveIniFile(state, recent);

    // Checked before the next line clears it: the save must not have taken the attribute off to
    // get its way. Windows refuses to delete read-only files, so it is cleared for the folder's
    // removal.
    EXPECT_NE(GetFileAttributesA(Ini().string().c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    SetFileAttributesA(Ini().string().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(Ini()), old);
    // The same five entries as in SavedStatesHaveTheirExactBytes.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 5) << "a temporary file was left";
}

// A disk that refuses the temporary file beside kadrix.ini, or on which a file can grow only to a
// given size (a write past it comes up short, as on a full disk); otherwise the real one.
class TTightDisk final : public TSaveDisk {
public:
    TTightDisk(bool temporaryRefused, std::optional<unsigned long> room)
        : TemporaryRefused(temporaryRefused)
        , Room(room)
    {
    }
    std::string MakeTemporary(const std::string& folder) override
    {
        // An empty name stands for "no temporary file could be made", which sends the save down
        // its in-place way.
        return TemporaryRefused ? std::string() : TSaveDisk::MakeTemporary(folder);
    }
    bool Write(void* file, const char* bytes, unsigned long count, unsigned long& written) override
    {
        if (Room) {
            // Moving by 0 from the current position changes nothing and returns where the next
            // write will start.
            const DWORD at = SetFilePointer(file, 0, nullptr, FILE_CURRENT);
            // Cuts the write to the space left: with room 44, position 40 and 10 bytes asked, 4
            // are written. At or beyond the limit the answer is 0, and the comparison comes first
            // because the unsigned subtraction would wrap to a huge number.
            count = at >= *Room ? 0 : std::min(count, *Room - at);
        }
        // The shortened write succeeds as such, so the caller can notice the shortage only by
        // comparing written with what it asked for.
        return TSaveDisk::Write(file, bytes, count, written);
    }

private:
    bool TemporaryRefused;
    std::optional<unsigned long> Room;
};

// The save through a temporary file, and where none can be made the rewrite in place: a save
// that comes up short leaves the old bytes, a shorter file leaves nothing of the old one's tail,
// and the file stays hidden if it was.
TEST(IniFileSaveTest, SavesWholeOrLeavesTheOldBytesAndKeepsTheAttributes)
{
    // This one has 27 bytes and the long one 45, so oneShort is 44: too small for the new contents
    // by a byte, yet roomy enough to restore the old 27.
    const std::string shortFile = "C:\\mplayer.exe\r\nC:\\\r\n1000\r\n";
    const std::string longFile = "C:\\players\\mplayer.exe\r\nC:\\films\r\n123456789\r\n";
    const auto oneShort = static_cast<unsigned long>(longFile.size() - 1);
    const struct {
        const char* name;
        bool temporaryRefused;
        std::optional<unsigned long> room;
        bool hidden;
        std::string old, saved, expected;
    } rows[] = {
        {"replaced whole", false, std::nullopt, false, shortFile, longFile, longFile},
        {"replaced whole by a shorter file", false, std::nullopt, false, longFile, shortFile, shortFile},
        {"replaced, one byte short", false, oneShort, false, shortFile, longFile, shortFile},
        {"replaced, hidden", false, std::nullopt, true, shortFile, longFile, longFile},
        {"in place", true, std::nullopt, false, shortFile, longFile, longFile},
        {"in place, by a shorter file", true, std::nullopt, false, longFile, shortFile, shortFile},
        {"in place, one byte short", true, oneShort, false, shortFile, longFile, shortFile},
        {"in place, hidden", true, std::nullopt, true, shortFile, longFile, longFile},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TTempDir dir;
        const std::string ini = dir / "kadrix.ini";
        WriteBytes(ini, row.old);
        if (row.hidden) {
            ASSERT_TRUE(SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_HIDDEN));
        }
        // Built for each row, with no state beyond the two settings; the room applies to the
        // position in whichever file is being written.
        TTightDisk disk(row.temporaryRefused, row.room);

        const std::string failure = SaveWholeFile(ini, row.saved, disk);

        // A save that came up short says so; the disk says nothing, so the words are a full disk's.
        EXPECT_EQ(failure.empty(), row.expected == row.saved) << failure;
        const DWORD attributes = GetFileAttributesA(ini.c_str());
        // The value for failure has every bit set, so the hidden test below would read it as a
        // hidden file.
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0, row.hidden);
        // Taken off after the attributes were checked, before the file is read and the folder
        // removed.
        SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadBytes(ini), row.expected);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1) << "a temporary file was left";
    }
}

// Files of this test's own at the root of a drive, removed again whatever the outcome.
struct TRootFiles {
    explicit TRootFiles(std::vector<std::string> paths) : Paths(std::move(paths)) {}
    // Runs also when an ASSERT leaves the test early. Deleting a file that is already gone merely
    // fails, and the result is ignored.
    ~TRootFiles()
    {
        for (const std::string& path : Paths)
            DeleteFileA(path.c_str());
    }
    std::vector<std::string> Paths;
};

// A portable program at a drive root, its empty kadrix.ini beside it: the backslash is put in
// all the same, so the file is C:\\kadrix.ini; the player is C:\mplayer.exe, and the movies are
// at the root.
TEST(IniFileAtADriveRootTest, FileAndPlayerBesideTheProgram)
{
    const std::string root = GetSystemDir(sdTemp).substr(0, 3);
    ASSERT_EQ(root.substr(1), ":\\");
    const std::string ini = root + "kadrix.ini", player = root + "mplayer.exe";
    // Both checks must come before TRootFiles is made, as its destructor deletes these paths and
    // would otherwise remove files that were there before the test.
    ASSERT_FALSE(PathExists(ini)) << "in the way: " << ini;
    ASSERT_FALSE(PathExists(player)) << "in the way: " << player;
    const TRootFiles made({ini, player});
    WriteBytes(ini, "");
    WriteBytes(player, "");
    TAppState state;
    // The folder of a program at the root keeps its backslash, unlike other folders, and that is
    // what gives the doubled one in IniPath below.
    state.ProgramDir = FolderPart(root + "kadrix.exe");
    TRecentParameters recent;
    TRecordedBoxes boxes;

    LoadIniFile(state, recent, boxes);

    EXPECT_EQ(state.IniPath, root + "\\kadrix.ini");
    EXPECT_TRUE(state.IniUsable);
    EXPECT_EQ(boxes.Shown, std::vector<TMessage>{});
    EXPECT_EQ(state.PlayerPath, player);
    EXPECT_EQ(state.MovieDir, root);
    // Windows takes a doubled separator within a path as one, so the file written above under the
    // single-backslash name is the one the load used.
    ASSERT_TRUE(FileExists(ini));
    EXPECT_EQ(ReadBytes(ini), "");

    state.CacheSize = 4321;
    SaveIniFile(state, recent);
    // The player and the root come from the defaults of the load; the file was empty, so the
    // switch is 1 and all eleven lines are written.
    EXPECT_EQ(ReadBytes(ini), Crlf({player, root, "4321", "1", "", "", "", "", "0", "0", "0"}));
}

#endif

} // namespace
