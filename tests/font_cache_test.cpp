// The subtitle font's cache against fontconfig itself. Every lookup runs in a child process, as
// kadrix makes one per start: fontconfig keeps its configuration and its default language for
// the life of a process, so a second live match in one process would not see a change.
#include "os/FontCache.h"
#include "tests/NonRegularFiles.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs work in a child process and returns what it returned.
std::string InChild(const std::function<std::string()>& work)
{
    const TChildRun run = RunInChild(work, {});
    EXPECT_TRUE(run.Ended && WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << "child status " << run.Status;
    return run.Printed;
}

// fontconfig's own answer for family at this moment, asked without any cache.
std::string LiveAnswer(const std::string& family = "Arial")
{
    return InChild([&] {
        const std::optional<TFontMatch> match = LiveFontMatch(family);
        return match ? match->File : "(no fontconfig)";
    });
}

std::optional<TFontMatch> RealLive(const std::string& family)
{
    return LiveFontMatch(family);
}

struct TLookup {
    std::string File;
    int Live = -1; // how many times the live match was asked
};

// What the cached lookup of "Arial" answers at the clock's time now; before is run in the
// child first (to become another user, say).
TLookup Lookup(const fs::path& cache, timespec now, const TLiveFontMatch& live = RealLive,
    const std::function<void()>& before = {})
{
    const std::string reply = InChild([&] {
        if (before)
            before();
        int calls = 0;
        const TLiveFontMatch counted = [&](const std::string& family) {
            ++calls;
            return live(family);
        };
        const std::string file = CachedFont(cache.string(), "Arial", counted, now).File;
        return std::to_string(calls) + '\n' + file;
    });
    const std::size_t newline = reply.find('\n');
    if (newline == std::string::npos)
        return {};
    return {reply.substr(newline + 1), std::stoi(reply.substr(0, newline))};
}

timespec Plus(timespec time, time_t seconds, long nanoseconds = 0)
{
    time.tv_sec += seconds;
    time.tv_nsec += nanoseconds;
    while (time.tv_nsec < 0) {
        time.tv_nsec += 1'000'000'000;
        --time.tv_sec;
    }
    while (time.tv_nsec >= 1'000'000'000) {
        time.tv_nsec -= 1'000'000'000;
        ++time.tv_sec;
    }
    return time;
}

// An hour from now: whatever a test made has long settled by then.
timespec Later()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return Plus(now, 3600);
}

bool Before(const timespec& a, const timespec& b)
{
    return std::pair(a.tv_sec, a.tv_nsec) < std::pair(b.tv_sec, b.tv_nsec);
}

struct stat Stat(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

void SetTimes(const fs::path& path, const struct stat& st)
{
    const timespec times[2] = {st.st_atim, st.st_mtim};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The Liberation font copied in as a new font file (from fonts-liberation, which kadrix's
// setup installs, found through the tests' own font setup).
const std::string& SpareFont()
{
    static const std::string file = LiveAnswer("Liberation Mono");
    return file;
}

// A world of its own for fontconfig, sharing no file or folder that another program may change
// while a test runs (the system's configuration, its font folders and fontconfig's cache folder
// for them are written by whoever installs a font or first finds a stale cache): the user's
// folders (with no fontconfig configuration yet), a font folder holding copies of the three
// Liberation faces and an empty subfolder, and a main configuration that reads the user's as
// the system's does:
// - a file named kadrix-test-font is scanned as the family "Kadrix Test", which "Arial" asks
//   for first (alias), so a font file added under that name is the answer; else Liberation Sans;
// - in Japanese, "Arial" asks for Liberation Mono first;
// - extra.conf beside it is included when there is one;
// - fontconfig keeps its caches of this world's folders in the world.
class TFontWorld {
public:
    TFontWorld()
    {
        // Found before the environment is this world's.
        static const std::string faces[] = {LiveAnswer("Liberation Sans"), LiveAnswer("Liberation Serif"), SpareFont()};
        char pattern[] = "/tmp/kadrix-fc-XXXXXX";
        EXPECT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const std::vector<std::pair<const char*, std::optional<std::string>>> environment = {
            {"HOME", (dir / "home").string()}, {"XDG_CONFIG_HOME", (dir / "config").string()},
            {"XDG_DATA_HOME", (dir / "data").string()}, {"XDG_CACHE_HOME", (dir / "cache").string()},
            {"FONTCONFIG_FILE", Config().string()}, {"FONTCONFIG_PATH", std::nullopt},
            {"FONTCONFIG_SYSROOT", std::nullopt}, {"FC_LANG", std::nullopt}, {"LC_ALL", std::nullopt},
            {"LC_CTYPE", std::nullopt}, {"LANG", std::nullopt}, {"FC_DEBUG", std::nullopt}};
        for (const auto& [name, value] : environment) {
            const char* old = std::getenv(name);
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            Set(name, value);
        }
        for (const char* folder : {"home", "config", "data/fonts/sub", "cache/kadrix"})
            fs::create_directories(dir / folder);
        for (const fs::path face : faces)
            fs::copy_file(face, dir / "data/fonts" / face.filename());
        WriteConfig("Kadrix Test");
        cache = dir / "cache/kadrix/subtitle-font";
    }
    ~TFontWorld()
    {
        for (const auto& [name, value] : saved)
            Set(name.c_str(), value);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    TFontWorld(const TFontWorld&) = delete;
    TFontWorld& operator=(const TFontWorld&) = delete;

    fs::path Config() const { return dir / "main.conf"; }
    fs::path Sub() const { return dir / "data/fonts/sub"; }
    fs::path TestFont() const { return Sub() / "kadrix-test-font.ttf"; }

    // Always the same size, so that a test can rewrite it in place with its times kept.
    void WriteConfig(const std::string& alias) const
    {
        std::string text = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <dir>)" + (dir / "data/fonts").string() + R"(</dir>
  <include ignore_missing="yes" prefix="xdg">fontconfig/fonts.conf</include>
  <include ignore_missing="yes">~/.fonts.conf</include>
  <include ignore_missing="yes">)" + (dir / "extra.conf").string() + R"(</include>
  <match target="scan">
    <test name="file" compare="contains"><string>kadrix-test-font</string></test>
    <edit name="family" mode="assign" binding="same"><string>Kadrix Test</string></edit>
  </match>
  <match>
    <test name="family"><string>Arial</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>)" + alias + R"(</string></edit>
  </match>
  <alias binding="same">
    <family>Arial</family>
    <accept><family>Liberation Sans</family></accept>
  </alias>
  <match>
    <test name="lang" compare="eq"><string>ja</string></test>
    <test name="family"><string>Arial</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Liberation Mono</string></edit>
  </match>
</fontconfig>
)";
        EXPECT_LT(text.size(), 4096u);
        text.resize(4096, ' ');
        WriteBytes(Config(), text);
    }

    // A configuration that makes "Arial" Liberation Serif.
    static void WriteSerifConfig(const fs::path& path)
    {
        WriteBytes(path, R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match>
    <test name="family"><string>Arial</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>Liberation Serif</string></edit>
  </match>
</fontconfig>
)");
    }

    // The latest change of anything in this world, content or status.
    timespec Newest() const
    {
        timespec newest {};
        const auto take = [&](const fs::path& path) {
            const struct stat st = Stat(path);
            for (const timespec& time : {st.st_mtim, st.st_ctim})
                if (Before(newest, time))
                    newest = time;
        };
        take(dir);
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            take(entry.path());
        return newest;
    }

    fs::path dir, cache;

private:
    static void Set(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST(FontCache, AnyChangedInputGivesTheLiveAnswerAndTheCacheIsRewrittenToIt)
{
    ASSERT_TRUE(fs::exists(SpareFont())) << SpareFont();
    const auto rewriteCache = [](const std::function<std::string(const std::string&)>& edit) {
        return [edit](TFontWorld& world) { WriteBytes(world.cache, edit(ReadBytes(world.cache))); };
    };
    const auto firstLine = [](const std::string& bytes) { return bytes.substr(0, bytes.find('\n')); };
    struct TRow {
        const char* change;
        std::function<void(TFontWorld&)> before; // before the cache is written
        std::function<void(TFontWorld&)> apply;
        const char* was;  // the answer's file name before the change
        const char* then; // and after it
    };
    const std::vector<TRow> rows = {
        {"a font file added to a subfolder of a font folder", {},
         [](TFontWorld& world) { fs::copy_file(SpareFont(), world.TestFont()); },
         "LiberationSans-Regular.ttf", "kadrix-test-font.ttf"},
        {"the user's configuration created where there was none", {},
         [](TFontWorld& world) {
             fs::create_directories(world.dir / "config/fontconfig");
             TFontWorld::WriteSerifConfig(world.dir / "config/fontconfig/fonts.conf");
         },
         "LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf"},
        {"the user's old ~/.fonts.conf created where there was none", {},
         [](TFontWorld& world) { TFontWorld::WriteSerifConfig(world.dir / "home/.fonts.conf"); },
         "LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf"},
        {"a missing included file created beside the configuration", {},
         [](TFontWorld& world) { TFontWorld::WriteSerifConfig(world.dir / "extra.conf"); },
         "LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf"},
        {"LANG changed", {}, [](TFontWorld&) { setenv("LANG", "ja_JP.UTF-8", 1); },
         "LiberationSans-Regular.ttf", "LiberationMono-Regular.ttf"},
        {"the configuration rewritten in place, its size and times kept", {},
         [](TFontWorld& world) {
             const struct stat st = Stat(world.Config());
             world.WriteConfig("Liberation Serif");
             EXPECT_EQ(Stat(world.Config()).st_size, st.st_size);
             SetTimes(world.Config(), st);
         },
         "LiberationSans-Regular.ttf", "LiberationSerif-Regular.ttf"},
        {"the font file answered removed",
         [](TFontWorld& world) { fs::copy_file(SpareFont(), world.TestFont()); },
         [](TFontWorld& world) { fs::remove(world.TestFont()); },
         "kadrix-test-font.ttf", "LiberationSans-Regular.ttf"},
        {"the cache cut short at the end of a line", {},
         rewriteCache([](const std::string& bytes) {
             return bytes.substr(0, bytes.rfind('\n', bytes.size() / 2) + 1);
         }),
         "LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"},
        {"the cache without its last newline", {},
         rewriteCache([](const std::string& bytes) { return bytes.substr(0, bytes.size() - 1); }),
         "LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"},
        {"the cache from another version", {},
         rewriteCache([firstLine](const std::string& bytes) {
             return firstLine(bytes) + "9" + bytes.substr(firstLine(bytes).size());
         }),
         "LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"},
        {"the cache overwritten with other bytes", {},
         rewriteCache([](const std::string&) { return std::string("\x7f" "ELF\0\n\\x\nend\n", 13); }),
         "LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"},
        {"the cache emptied", {}, rewriteCache([](const std::string&) { return std::string(); }),
         "LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"},
        {"the cache grown past a megabyte by a line that would still hold", {},
         rewriteCache([](const std::string& bytes) {
             const std::string end = "end\n";
             return bytes.substr(0, bytes.size() - end.size()) + "none /" + std::string(1 << 20, 'x') + '\n' + end;
         }),
         "LiberationSans-Regular.ttf", "LiberationSans-Regular.ttf"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.change);
        TFontWorld world;
        if (row.before)
            row.before(world);
        const TLookup first = Lookup(world.cache, Later());
        EXPECT_EQ(first.Live, 1);
        EXPECT_EQ(fs::path(first.File).filename(), row.was);
        EXPECT_EQ(Lookup(world.cache, Later()).Live, 0);

        row.apply(world);
        // Looked up before fontconfig is asked on its own: that rewrites fontconfig's caches,
        // which the lookup would notice instead.
        const TLookup changed = Lookup(world.cache, Later());
        const std::string live = LiveAnswer();
        EXPECT_EQ(fs::path(live).filename(), row.then);
        EXPECT_EQ(changed.Live, 1);
        EXPECT_EQ(changed.File, live);
        const TLookup again = Lookup(world.cache, Later());
        EXPECT_EQ(again.Live, 0);
        EXPECT_EQ(again.File, live);
    }
}

TEST(FontCache, NothingChangedAnswersFromTheCacheWithoutAskingFontconfig)
{
    TFontWorld world;
    const TLookup first = Lookup(world.cache, Later());
    ASSERT_EQ(first.Live, 1);
    ASSERT_TRUE(fs::exists(first.File)) << first.File;

    const TLiveFontMatch stranger = [](const std::string&) { return TFontMatch {"/not/asked.ttf", {}}; };
    const TLookup cached = Lookup(world.cache, Later(), stranger);
    EXPECT_EQ(cached.Live, 0);
    EXPECT_EQ(cached.File, first.File);

    // Once something changed, what the live match says is the answer, whatever it is.
    setenv("LANG", "de_DE.UTF-8", 1);
    const TLookup asked = Lookup(world.cache, Later(), stranger);
    EXPECT_EQ(asked.Live, 1);
    EXPECT_EQ(asked.File, "/not/asked.ttf");
}

// What fontconfig reads from the environment, and what the loader finds it by: set where it was
// unset, or changed, any one of them makes the cached answer a stranger's.
TEST(FontCache, AChangeOfAnyVariableFontconfigReadsAsksItAgain)
{
    const char* const names[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FONTCONFIG_USE_MMAP",
        "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
        "XDG_DATA_DIRS", "FC_DEBUG", "FC_DBG_MATCH_FILTER", "SOURCE_DATE_EPOCH", "LD_LIBRARY_PATH", "LD_PRELOAD"};
    TFontWorld world;
    // Not fontconfig, which some of these values would only disturb: the count is the answer.
    const TLiveFontMatch live = [](const std::string&) { return TFontMatch {"/fonts/a.ttf", {}}; };
    ASSERT_EQ(Lookup(world.cache, Later(), live).Live, 1);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const char* value = std::getenv(name);
        const std::optional<std::string> was = value ? std::optional<std::string>(value) : std::nullopt;
        EXPECT_EQ(Lookup(world.cache, Later(), live).Live, 0) << "before the change";
        setenv(name, was ? (*was + "/other").c_str() : "/other", 1);
        const int changed = Lookup(world.cache, Later(), live).Live;
        if (was)
            setenv(name, was->c_str(), 1);
        else
            unsetenv(name);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(Lookup(world.cache, Later(), live).Live, 1) << "put back";
    }
}

// Times are set by the clock handed in, relative to the latest change of anything the test
// made (before a row's last change, when it has one); an input may be recorded only once it has
// stood still for 2 seconds, by its status time as well as its content's.
TEST(FontCache, InputsChangedTooCloseToTheCheckOrAfterItAreNotTrusted)
{
    // As rsync -a leaves them: a font added with its own times, and its folder's put back to
    // the source's, so that only the status times are new.
    const auto syncedWithTimesKept = [](TFontWorld& world, const timespec& newest) {
        const struct stat folder = Stat(world.Sub());
        fs::copy_file(SpareFont(), world.TestFont());
        SetTimes(world.TestFont(), Stat(SpareFont()));
        // Within one tick of the file system's clock the new status time is not yet past the
        // newest change: the times are put back again until it is.
        for (int i = 0; i < 1'000'000; ++i) {
            SetTimes(world.Sub(), folder);
            if (Before(newest, Stat(world.Sub()).st_ctim))
                break;
        }
    };
    struct TRow {
        const char* clock;
        time_t writtenAt;
        long writtenAtNanoseconds;
        time_t readAt;
        bool live; // whether the second lookup asks fontconfig again
        std::function<void(TFontWorld&, const timespec& newest)> lastChange = {};
    };
    const TRow rows[] = {
        {"written 1 s after an input changed", 1, 0, 3600, true},
        {"written 1 ns short of 2 s after", 1, 999'999'999, 3600, true},
        {"written 2 s after", 2, 0, 3600, false},
        {"written an hour after, read an hour later", 3600, 0, 7200, false},
        {"written an hour after, read with the clock set back to 1 s after", 3600, 0, 1, true},
        {"written an hour after, read with the clock set back before the input", 3600, 0, -60, true},
        {"written 2 s after, but a font synced in since with its times kept", 2, 0, 3600, true,
         syncedWithTimesKept},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.clock);
        TFontWorld world;
        // fontconfig writes its own caches of the world's folders at its first look.
        LiveAnswer();
        const timespec newest = world.Newest();
        if (row.lastChange)
            row.lastChange(world, newest);
        EXPECT_EQ(Lookup(world.cache, Plus(newest, row.writtenAt, row.writtenAtNanoseconds)).Live, 1);
        EXPECT_EQ(Lookup(world.cache, Plus(newest, row.readAt)).Live, row.live ? 1 : 0);
    }
}

TEST(FontCache, OddBytesInNamesAreKeptAndChecked)
{
    TFontWorld world;
    const fs::path folder = world.dir / "a\nfolder with \\n and\\";
    fs::create_directory(folder);
    const std::string answer = (folder / "font\n\\.ttf").string();
    int asked = 0;
    const TLiveFontMatch live = [&](const std::string&) {
        ++asked;
        return TFontMatch {answer, {folder.string()}};
    };
    EXPECT_EQ(Lookup(world.cache, Later(), live).File, answer);
    const TLookup cached = Lookup(world.cache, Later(), live);
    EXPECT_EQ(cached.Live, 0);
    EXPECT_EQ(cached.File, answer);
    WriteBytes(folder / "new", "");
    EXPECT_EQ(Lookup(world.cache, Later(), live).Live, 1);
}

TEST(FontCache, AnotherUserAsksFontconfigItself)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    TFontWorld world;
    // Everything readable to nobody, the cache too, so that only the user tells the two apart.
    const auto readable = [](const fs::path& path) {
        fs::permissions(path, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    };
    LiveAnswer(); // so that fontconfig's cache folder in the world is made readable too
    readable(world.dir);
    for (const auto& entry : fs::recursive_directory_iterator(world.dir))
        readable(entry.path());
    ASSERT_EQ(Lookup(world.cache, Later()).Live, 1);
    readable(world.cache);
    const auto becomeNobody = [] {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
    };
    EXPECT_EQ(Lookup(world.cache, Later(), RealLive, becomeNobody).Live, 1);
    EXPECT_EQ(Lookup(world.cache, Later()).Live, 0);
}

TEST(FontCache, ACacheThatCannotBeWrittenOnlyCostsALiveMatch)
{
    struct TRow {
        const char* obstacle;
        std::function<fs::path(TFontWorld&)> make; // returns the cache file to use
        std::function<void()> inChild;
    };
    const std::vector<TRow> rows = {
        {"its folder is a file",
         [](TFontWorld& world) {
             WriteBytes(world.dir / "cache/blocker", "");
             return world.dir / "cache/blocker/kadrix/subtitle-font";
         },
         {}},
        {"its name is a folder with a file in it",
         [](TFontWorld& world) {
             fs::create_directories(world.cache / "inside");
             return world.cache;
         },
         {}},
        {"the disk fills while it is written",
         [](TFontWorld& world) { return world.cache; },
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit {100, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.obstacle);
        TFontWorld world;
        const fs::path cache = row.make(world);
        const std::string live = LiveAnswer();
        for (int run = 0; run < 2; ++run) {
            const TLookup lookup = Lookup(cache, Later(), RealLive, row.inChild);
            EXPECT_EQ(lookup.Live, 1);
            EXPECT_EQ(lookup.File, live);
        }
        // No half-written file is left beside it.
        for (const auto& entry : fs::directory_iterator(world.dir / "cache/kadrix"))
            EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
    }
}

// A start never waits on what stands at the cache's name, takes anything but a file there for a
// miss, and leaves it as it is: nothing is written through it or over it.
TEST(FontCache, ACacheThatIsNoFileIsAMissAndLeftAlone)
{
    for (const TNonRegularFile& kind : NonRegularFiles()) {
        SCOPED_TRACE(kind.name);
        TFontWorld world;
        const fs::path spare = world.dir / "spare";
        fs::create_directory(spare);
        if (!kind.make(world.cache, spare)) {
            std::printf("not made here: %s (%s)\n", kind.name, std::strerror(errno));
            continue;
        }
        const timespec now = Later();
        const TChildRun run = RunInChild(
            [&] {
                int calls = 0;
                const TLiveFontMatch live = [&](const std::string&) {
                    ++calls;
                    return TFontMatch {"/fonts/a.ttf", {}};
                };
                const std::string file = CachedFont(world.cache.string(), "Arial", live, now).File;
                return std::to_string(calls) + '\n' + file;
            },
            {world.cache, spare / "pipe"});
        EXPECT_TRUE(run.Ended) << "the lookup waited on the cache";
        EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << "child status " << run.Status;
        EXPECT_EQ(run.Printed, "1\n/fonts/a.ttf");
        EXPECT_EQ(fs::symlink_status(world.cache).type(), kind.type);
        for (const auto& entry : fs::directory_iterator(world.cache.parent_path()))
            EXPECT_EQ(entry.path(), world.cache) << "written beside it";
        if (kind.type == fs::file_type::directory) {
            EXPECT_EQ(ReadBytes(world.cache / "inside"), "kept");
        }
        if (fs::exists(fs::symlink_status(spare / "pipe"))) {
            EXPECT_TRUE(fs::is_fifo(spare / "pipe"));
        }
    }
}

// A cache another user could have written could name any file as the font: one that is not ours,
// or that anyone else may write, or in such a folder, is neither used nor written, and once it
// is ours alone again it is used again.
TEST(FontCache, OnlyACacheOfOursAloneIsUsedOrWritten)
{
    struct TRow {
        const char* what;
        bool needsRoot;
        std::function<void(TFontWorld&)> change, undo;
    };
    const auto owner = [](const fs::path& path, uid_t uid, gid_t gid) { ASSERT_EQ(chown(path.c_str(), uid, gid), 0) << path; };
    const auto mode = [](const fs::path& path, mode_t bits) { ASSERT_EQ(chmod(path.c_str(), bits), 0) << path; };
    const auto folder = [](const TFontWorld& world) { return world.cache.parent_path(); };
    const TRow rows[] = {
        {"the cache is another user's", true, [&](TFontWorld& w) { owner(w.cache, 65534, 65534); },
         [&](TFontWorld& w) { owner(w.cache, geteuid(), getegid()); }},
        {"its group may write the cache", false, [&](TFontWorld& w) { mode(w.cache, 0620); },
         [&](TFontWorld& w) { mode(w.cache, 0600); }},
        {"others may write the cache", false, [&](TFontWorld& w) { mode(w.cache, 0602); },
         [&](TFontWorld& w) { mode(w.cache, 0600); }},
        {"the folder is another user's", true, [&](TFontWorld& w) { owner(folder(w), 65534, 65534); },
         [&](TFontWorld& w) { owner(folder(w), geteuid(), getegid()); }},
        {"its group may write the folder", false, [&](TFontWorld& w) { mode(folder(w), 0770); },
         [&](TFontWorld& w) { mode(folder(w), 0700); }},
        {"others may write the folder, sticky", false, [&](TFontWorld& w) { mode(folder(w), 01777); },
         [&](TFontWorld& w) { mode(folder(w), 0700); }},
    };
    const TLiveFontMatch live = [](const std::string&) { return TFontMatch {"/fonts/a.ttf", {}}; };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.needsRoot && geteuid() != 0) {
            std::printf("needs root to give a file to another user: %s\n", row.what);
            continue;
        }
        TFontWorld world;
        ASSERT_EQ(Lookup(world.cache, Later(), live).Live, 1);
        ASSERT_EQ(Lookup(world.cache, Later(), live).Live, 0) << "the cache is not used at all";
        const std::string bytes = ReadBytes(world.cache);
        const ino_t inode = Stat(world.cache).st_ino;
        row.change(world);
        for (int run = 0; run < 2; ++run) {
            const TLookup lookup = Lookup(world.cache, Later(), live);
            EXPECT_EQ(lookup.Live, 1);
            EXPECT_EQ(lookup.File, "/fonts/a.ttf");
        }
        EXPECT_EQ(ReadBytes(world.cache), bytes);
        EXPECT_EQ(Stat(world.cache).st_ino, inode) << "written over";
        row.undo(world);
        EXPECT_EQ(Lookup(world.cache, Later(), live).Live, 0) << "not used once ours alone again";
    }
}

// A folder made for the cache is made for its user alone, whatever the umask, so that it is
// trusted.
TEST(FontCache, ItsFolderIsMadeForItsUserAlone)
{
    TFontWorld world;
    fs::remove_all(world.cache.parent_path());
    const mode_t old = umask(0);
    const TLiveFontMatch live = [](const std::string&) { return TFontMatch {"/fonts/a.ttf", {}}; };
    EXPECT_EQ(Lookup(world.cache, Later(), live).Live, 1);
    umask(old);
    EXPECT_EQ(Stat(world.cache.parent_path()).st_mode & 07777, 0700u);
    EXPECT_EQ(Lookup(world.cache, Later(), live).Live, 0);
}

// Its lines name the user's files and environment, so the cache is the user's alone, whoever
// could read the one it replaces.
TEST(FontCache, OnlyItsUserCanReadTheCache)
{
    TFontWorld world;
    const TLiveFontMatch live = [](const std::string&) { return TFontMatch {"/fonts/a.ttf", {}}; };
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    ASSERT_EQ(Lookup(world.cache, Later(), live).Live, 1);
    EXPECT_EQ(fs::status(world.cache).permissions(), ownerOnly) << "written new";

    fs::permissions(world.cache, ownerOnly | fs::perms::group_read | fs::perms::others_read);
    setenv("LANG", "de_DE.UTF-8", 1);
    ASSERT_EQ(Lookup(world.cache, Later(), live).Live, 1);
    EXPECT_EQ(fs::status(world.cache).permissions(), ownerOnly) << "written over a readable one";
}

// mpv's font is the family of the file mplayer's is: one lookup finds both, and the cache keeps
// both, whatever bytes the name holds.
TEST(FontCache, TheFamilyComesWithTheFileLiveAndFromTheCache)
{
    const auto found = [](const fs::path& cache, const TLiveFontMatch& live) {
        return InChild([&] {
            int calls = 0;
            const TFoundFont font = CachedFont(cache.string(), "Arial", [&](const std::string& family) {
                ++calls;
                return live(family);
            }, Later());
            return std::to_string(calls) + '|' + font.File + '|' + font.Family;
        });
    };
    struct TRow {
        const char* what;
        TLiveFontMatch live;
        std::string file, family;
    };
    TFontWorld world;
    const TRow rows[] = {
        {"fontconfig's own answer", RealLive, (world.dir / "data/fonts" / fs::path(LiveAnswer("Liberation Sans")).filename()).string(),
         "Liberation Sans"},
        {"a name with a backslash and a newline",
         [](const std::string&) { return TFontMatch {"/fonts/a.ttf", {}, "Odd\\Name\nTwo"}; }, "/fonts/a.ttf",
         "Odd\\Name\nTwo"},
        {"no file, so no family either", [](const std::string&) { return TFontMatch {"", {}, "Stray"}; }, "", ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code ignored;
        fs::remove(world.cache, ignored);
        EXPECT_EQ(found(world.cache, row.live), "1|" + row.file + '|' + row.family);
        EXPECT_EQ(found(world.cache, row.live), "0|" + row.file + '|' + row.family) << "not from the cache";
    }
}

TEST(FontCache, WithoutFontconfigThereIsNoFontAndNothingIsCached)
{
    EXPECT_FALSE(LiveFontMatch("Arial", "libkadrix-no-such-library.so.1"));
    // A library without fontconfig's functions in it.
    EXPECT_FALSE(LiveFontMatch("Arial", "libc.so.6"));

    TFontWorld world;
    const TLiveFontMatch missing = [](const std::string&) { return std::nullopt; };
    const TLookup lookup = Lookup(world.cache, Later(), missing);
    EXPECT_EQ(lookup.Live, 1);
    EXPECT_EQ(lookup.File, "");
    EXPECT_FALSE(fs::exists(world.cache));
}

TEST(FontCache, LivesInTheUsersCacheFolderUnderTheProgramsName)
{
    const std::string program = fs::read_symlink("/proc/self/exe").filename().string();
    struct TRow {
        std::optional<std::string> cacheHome, home;
        std::string expected;
    };
    const TRow rows[] = {
        {"/var/c", "/home/u", "/var/c/kadrix/subtitle-font-" + program},
        {"/var/c/", std::nullopt, "/var/c//kadrix/subtitle-font-" + program},
        {std::nullopt, "/home/u", "/home/u/.cache/kadrix/subtitle-font-" + program},
        {"", "/home/u", "/home/u/.cache/kadrix/subtitle-font-" + program},
        {"relative/c", "/home/u", "/home/u/.cache/kadrix/subtitle-font-" + program},
        {std::nullopt, "relative/u", ""},
        {std::nullopt, std::nullopt, ""},
    };
    TFontWorld world; // puts the variables back afterwards
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.expected);
        for (const auto& [name, value] : {std::pair("XDG_CACHE_HOME", row.cacheHome), std::pair("HOME", row.home)})
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        EXPECT_EQ(FontCachePath(), row.expected);
    }
}

} // namespace
