// A save writes one session's changes onto kadrix.ini as it is then: two kadrix at once keep each
// other's, a plain session writes what it always wrote. And what a save cannot keep: a file
// larger than kadrix reads, something that is no file, a rewrite a kill cut short.
#include "core/IniFile.h"
#include "os/Os.h"
#include "tests/ini_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

void PrintTo(const TMessage& m, std::ostream* os)
{
    *os << m.Caption << " / " << m.Text;
}

namespace {

class TRecordedBoxes : public IMessageBoxes {
public:
    void Show(const TMessage& message) override { Shown.push_back(message); }
    std::vector<TMessage> Shown;
};

// One kadrix's settings, loaded from the folder's kadrix.ini.
struct TSession {
    TAppState State;
    TRecentParameters Recent;
    TRecordedBoxes Boxes;

    explicit TSession(const std::string& programDir)
    {
        State.ProgramDir = programDir;
        LoadIniFile(State, Recent, Boxes);
    }
    std::optional<TMessage> Save() { return SaveIniFile(State, Recent); }
};

using TChange = std::function<void(TSession&)>;

void NoChange(TSession&) {}

class IniSessionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(dir.Path() / "movies");
        WriteBytes(dir.Path() / "mplayer", "");
        player = dir / "mplayer";
        movies = dir / "movies";
        // The settings beside the program, whatever the machine's config folder holds.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    std::string Settings(const std::string& extra = "-vo null", const std::string& url = "http://h/live") const
    {
        return player + "\r\n" + movies + "\r\n2000\r\n1\r\n" + movies + "/a.avi\r\n\r\n" + extra + "\r\n" + url
            + "\r\n1\r\n0\r\n1\r\n";
    }
    fs::path Ini() const { return dir.Path() / "kadrix.ini"; }
    // "{P}" stands for the player in the tables, "{M}" for the movie folder.
    std::string Expand(std::string s) const
    {
        for (const auto& [mark, value] : {std::pair{std::string("{P}"), player}, std::pair{std::string("{M}"), movies}})
            for (std::size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + value.size()))
                s.replace(at, mark.size(), value);
        return s;
    }
    std::string Program() const { return dir.Path().string(); }

    TTempDir dir;
    std::string player, movies;
};

struct TTwoSessionsRow {
    const char* name;
    TChange first;
    TChange second;
    // What a third start finds, with the program's folder for "~".
    std::string expected;
};

// Both start from the same file, change something, and close, the first to start first.
TEST_F(IniSessionsTest, TwoSessionsKeepEachOthersChanges)
{
    const auto cache = [](std::int32_t size) { return [size](TSession& s) { s.State.CacheSize = size; }; };
    const auto url = [](const char* to) { return [to](TSession& s) { s.Recent.Url = to; }; };
    const TTwoSessionsRow rows[] = {
        {"the cache size in one, the URL in the other", cache(3000), url("http://h/other"),
         "{P}\r\n{M}\r\n3000\r\n1\r\n{M}/a.avi\r\n\r\n-vo null\r\nhttp://h/other\r\n1\r\n0\r\n1\r\n"},
        {"the settings dialog's player and folder in one, the switches in the other",
         [](TSession& s) {
             s.State.PlayerPath = "/opt/mplayer";
             s.State.MovieDir = "/media";
         },
         [](TSession& s) {
             s.Recent.Fullscreen = 0;
             s.Recent.Deinterlace = 0;
             s.Recent.OnTop = 1;
         },
         "/opt/mplayer\r\n/media\r\n2000\r\n1\r\n{M}/a.avi\r\n\r\n-vo null\r\nhttp://h/live\r\n0\r\n1\r\n0\r\n"},
        {"the same value in both: the last to close has it", cache(3000), cache(4000),
         "{P}\r\n{M}\r\n4000\r\n1\r\n{M}/a.avi\r\n\r\n-vo null\r\nhttp://h/live\r\n1\r\n0\r\n1\r\n"},
        {"the first changes, the second nothing", url("http://h/first"), NoChange,
         "{P}\r\n{M}\r\n2000\r\n1\r\n{M}/a.avi\r\n\r\n-vo null\r\nhttp://h/first\r\n1\r\n0\r\n1\r\n"},
        {"remembering turned off in one: the other's cache stays, nothing more",
         [](TSession& s) { s.State.SaveRecent = 0; }, cache(3000), "{P}\r\n{M}\r\n3000\r\n0\r\n"},
        {"remembering turned off in the second: the first's parameters go with it",
         [](TSession& s) { s.Recent.Extra = "-ao null"; }, [](TSession& s) { s.State.SaveRecent = 0; },
         "{P}\r\n{M}\r\n2000\r\n0\r\n"},
    };
    for (const TTwoSessionsRow& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(Ini(), Settings());
        TSession first(Program());
        TSession second(Program());
        row.first(first);
        row.second(second);

        EXPECT_EQ(first.Save(), std::nullopt);
        EXPECT_EQ(second.Save(), std::nullopt);

        EXPECT_EQ(ReadBytes(Ini()), Expand(row.expected));
    }
}

// Another kadrix saves between two saves of this one (a session manager's, then the close): the
// second save still writes only this session's changes, and takes back none it undid.
TEST_F(IniSessionsTest, ASecondSaveWritesOnlyWhatChangedSinceTheFirst)
{
    WriteBytes(Ini(), Settings());
    TSession mine(Program());
    mine.Recent.Extra = "-ao null";
    ASSERT_EQ(mine.Save(), std::nullopt);
    TSession other(Program());
    other.Recent.Url = "http://h/other";
    ASSERT_EQ(other.Save(), std::nullopt);

    mine.Recent.Extra = "-vo null";
    ASSERT_EQ(mine.Save(), std::nullopt);

    EXPECT_EQ(ReadBytes(Ini()), Settings("-vo null", "http://h/other"));
}

struct TPlainRow {
    const char* name;
    std::optional<std::string> file; // none: no kadrix.ini at all
};

// One session alone writes exactly what a save of the same values always wrote, whatever it
// started from: the same bytes as a save that knows nothing of the file.
TEST_F(IniSessionsTest, APlainSessionWritesWhatItAlwaysWrote)
{
    const TPlainRow rows[] = {
        {"remembered fields", Settings()},
        {"remembering off", player + "\r\n" + movies + "\r\n2000\r\n0\r\n"},
        {"a switch of 2 and a small cache", player + "\r\n" + movies + "\r\n50\r\n2\r\n"},
        {"improper values", player + "\r\n" + movies + "\r\nabc\r\n1\r\n"},
        {"an empty file", ""},
        {"no file", std::nullopt},
    };
    for (const TPlainRow& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove(Ini());
        if (row.file)
            WriteBytes(Ini(), *row.file);
        TSession session(Program());
        // Where the file was missing, the start made an empty one in the config folder.
        const fs::path used = session.State.IniPath;
        session.Recent.Video = movies + "/b.avi";
        TAppState unknowing = session.State;
        unknowing.Loaded.reset();
        ASSERT_EQ(SaveIniFile(unknowing, session.Recent), std::nullopt);
        const std::string always = ReadBytes(used);
        WriteBytes(used, row.file.value_or(""));

        EXPECT_EQ(session.Save(), std::nullopt);

        EXPECT_EQ(ReadBytes(used), always);
        fs::remove(used);
    }
}

struct TLimitRow {
    const char* name;
    std::size_t size;
    bool read;
};

// A file past the limit is no settings kadrix wrote: it is not read, a box says so, and it is
// left as it is at close, with a box for the changes that could not be kept.
TEST_F(IniSessionsTest, AFileLargerThanTheLimitIsNeitherReadNorWritten)
{
    const TLimitRow rows[] = {
        {"exactly the limit", kMaxIniBytes, true},
        {"a byte more", kMaxIniBytes + 1, false},
        {"many times more", kMaxIniBytes * 8, false},
    };
    for (const TLimitRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string head = Settings();
        // The last value, the deinterlace switch, is followed by blanks up to the size.
        const std::string file = head.substr(0, head.size() - 2) + std::string(row.size - head.size() + 2, ' ');
        ASSERT_EQ(file.size(), row.size);
        WriteBytes(Ini(), file);

        TSession session(Program());

        EXPECT_EQ(session.State.CacheSize, row.read ? 2000 : kDefaultCacheSize);
        EXPECT_EQ(session.Recent.Url, row.read ? "http://h/live" : "");
        EXPECT_EQ(session.Boxes.Shown.size(), row.read ? 0u : 1u);
        if (!row.read) {
            EXPECT_NE(session.Boxes.Shown[0].Text.find(Ini().string() + " is larger than 1 MiB"), std::string::npos)
                << session.Boxes.Shown[0].Text;
        }
        session.State.CacheSize = 5000;
        const std::optional<TMessage> atClose = session.Save();
        if (row.read) {
            EXPECT_EQ(atClose, std::nullopt);
            EXPECT_NE(ReadBytes(Ini()).find("\r\n5000\r\n"), std::string::npos);
        } else {
            ASSERT_NE(atClose, std::nullopt);
            EXPECT_NE(atClose->Text.find("Your changes were not saved to " + Ini().string()), std::string::npos)
                << atClose->Text;
            EXPECT_EQ(ReadBytes(Ini()), file);
        }
    }
}

// A file grown past the limit since the start, and settings that would come out past it, are not
// written either: the next start could not read them.
TEST_F(IniSessionsTest, NothingIsWrittenThatTheNextStartWouldNotRead)
{
    WriteBytes(Ini(), Settings());
    TSession grown(Program());
    grown.State.CacheSize = 5000;
    const std::string large = Settings() + std::string(kMaxIniBytes, '\n');
    WriteBytes(Ini(), large);
    const std::optional<TMessage> grownBox = grown.Save();
    ASSERT_NE(grownBox, std::nullopt);
    EXPECT_NE(grownBox->Text.find("it has grown larger than 1 MiB"), std::string::npos) << grownBox->Text;
    EXPECT_EQ(ReadBytes(Ini()), large);

    WriteBytes(Ini(), Settings());
    TSession typed(Program());
    typed.Recent.Extra = std::string(kMaxIniBytes, 'x');
    const std::optional<TMessage> typedBox = typed.Save();
    ASSERT_NE(typedBox, std::nullopt);
    EXPECT_NE(typedBox->Text.find("would be larger than 1 MiB"), std::string::npos) << typedBox->Text;
    EXPECT_EQ(ReadBytes(Ini()), Settings());
}

struct TUnusableRow {
    const char* name;
    std::function<void(const fs::path& ini)> make;
    std::string reason;
};

// Where no file can be written, a close that has changes to keep says where and why, once; a
// close with none says nothing.
TEST_F(IniSessionsTest, ChangesThatCannotBeKeptAreToldAtClose)
{
    const TUnusableRow rows[] = {
        {"a folder at its name", [](const fs::path& ini) { fs::create_directory(ini); }, "it is not a file"},
#ifndef _WIN32
        {"a link that leads to itself", [](const fs::path& ini) { fs::create_symlink(ini, ini); },
         "it cannot be read (Too many levels of symbolic links)"},
#endif
    };
    for (const TUnusableRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.make(Ini());
        for (const bool change : {false, true}) {
            TSession session(Program());
            EXPECT_FALSE(session.State.IniUsable);
            if (change)
                session.State.CacheSize = 5000;
            const std::optional<TMessage> atClose = session.Save();
            if (!change) {
                EXPECT_EQ(atClose, std::nullopt);
                continue;
            }
            ASSERT_NE(atClose, std::nullopt);
            EXPECT_EQ(atClose->Caption, "kadrix");
            EXPECT_EQ(atClose->Text, "Your changes were not saved to " + Ini().string() + ":\n" + row.reason + ".");
        }
        fs::remove(Ini());
    }
}

#ifndef _WIN32

struct TCopyRow {
    const char* name;
    fs::perms mode;
    bool othersCopy; // given to nobody, as a copy another user left
    bool finished;
};

// A rewrite in place that a kill cut short leaves its new contents whole beside the file; the next
// start finishes it before reading, and only from a copy this user made for itself.
TEST_F(IniSessionsTest, AStartFinishesARewriteCutShort)
{
    using enum fs::perms;
    const TCopyRow rows[] = {
        {"our own copy", owner_read | owner_write, false, true},
        {"a copy others may read is none of ours", owner_read | owner_write | group_read | others_read, false, false},
        {"another user's copy", owner_read | owner_write, true, false},
    };
    const fs::path copy = dir.Path() / "kadrix.ini.saving";
    for (const TCopyRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.othersCopy && geteuid() != 0) {
            std::puts("skipped: needs root to give the copy to another user");
            continue;
        }
        // What a kill in the middle of writing leaves: the new start over the old end.
        const std::string old = Settings("-vo null", "http://h/old");
        const std::string next = Settings("-ao null", "http://h/new");
        WriteBytes(Ini(), next.substr(0, next.size() / 2) + old.substr(next.size() / 2));
        const std::string torn = ReadBytes(Ini());
        WriteBytes(copy, next);
        fs::permissions(copy, row.mode);
        if (row.othersCopy) {
            ASSERT_EQ(chown(copy.c_str(), 65534, 65534), 0);
        }

        TSession session(Program());

        if (row.finished) {
            EXPECT_EQ(ReadBytes(Ini()), next);
            EXPECT_EQ(session.Recent.Url, "http://h/new");
            EXPECT_FALSE(fs::exists(copy));
        } else {
            EXPECT_EQ(ReadBytes(Ini()), torn);
            EXPECT_TRUE(fs::exists(copy));
        }
        fs::remove(copy);
    }
}

// A file with a second name is rewritten in place: both names show the new settings, and no copy
// is left beside it.
TEST_F(IniSessionsTest, ARewriteInPlaceLeavesNoCopy)
{
    WriteBytes(Ini(), Settings());
    fs::create_hard_link(Ini(), dir.Path() / "second.ini");
    TSession session(Program());
    session.Recent.Url = "http://h/new";
    ASSERT_EQ(session.Save(), std::nullopt);
    EXPECT_EQ(ReadBytes(dir.Path() / "second.ini"), Settings("-vo null", "http://h/new"));
    EXPECT_EQ(fs::hard_link_count(Ini()), 2u);
    EXPECT_FALSE(fs::exists(dir.Path() / "kadrix.ini.saving"));
}

#endif

} // namespace
