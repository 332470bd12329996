// Starts the recording fake player for real and checks what it was given.
#include "core/Launcher.h"
#include "core/PlayerArgs.h"
#include "os/Os.h"
#include "tests/Children.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the launcher reported while it stands.
class TFailures {
public:
    TFailures()
    {
        ReceiveProgramFailures([this](const TProgramFailure& failure) {
            std::lock_guard guard(Lock);
            Seen.push_back(failure);
        });
    }
    ~TFailures() { ReceiveProgramFailures({}); }
    std::vector<TProgramFailure> Now()
    {
        std::lock_guard guard(Lock);
        return Seen;
    }

private:
    std::mutex Lock;
    std::vector<TProgramFailure> Seen;
};

std::size_t Threads()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kadrix-launch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        previous = fs::current_path();
        fs::current_path(dir);
        out = dir / "argv";
        setenv("FAKE_PLAYER_OUT", out.c_str(), 1);
        for (const char* name : {"FAKE_PLAYER_WAIT", "FAKE_PLAYER_SAY", "FAKE_PLAYER_COMPLAIN", "FAKE_PLAYER_BYTES",
                                 "FAKE_PLAYER_STATUS"})
            unsetenv(name);
        threads = Threads();
    }

    // Every program started has ended and its watch with it, so whatever it had to report is in.
    ::testing::AssertionResult AllWatchesOver()
    {
        if (!AllChildrenGone())
            return ::testing::AssertionFailure() << "a started program is still running";
        if (!WaitUntil([&] { return Threads() <= threads; }))
            return ::testing::AssertionFailure() << "a watch never ended";
        return ::testing::AssertionSuccess();
    }
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(dir);
    }

    // Puts an xdg-open first on PATH, for this test only, that records its arguments, each
    // ended by a NUL, in the file it returns: written whole and then renamed, so whoever sees
    // the file sees all of it.
    fs::path FakeOpenerOnPath(int status = 0)
    {
        const fs::path bin = dir / "bin", opened = dir / "opened";
        fs::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" << opened.string()
                                        << ".part\" && mv \"" << opened.string() << ".part\" \"" << opened.string()
                                        << "\"\nexit " << status << "\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        path.emplace(std::getenv("PATH") ? std::getenv("PATH") : "");
        setenv("PATH", (bin.string() + ":" + path->Value).c_str(), 1);
        return opened;
    }

    // What PATH was before a test changed it; put back when the test ends.
    struct TSavedPath {
        explicit TSavedPath(std::string value) : Value(std::move(value)) {}
        ~TSavedPath() { setenv("PATH", Value.c_str(), 1); }
        std::string Value;
    };
    std::optional<TSavedPath> path;

    fs::path dir, previous, out;
    std::size_t threads = 0;
};

TEST_F(LaunchTest, PlayerGetsExactArgvWithoutAShellAndCallReturnsAtOnce)
{
    TMoviePlayRequest request;
    request.Video = (dir / "my movie.avi").string();
    request.Subtitle = (dir / "my sub.srt").string();
    request.Fullscreen = true;
    request.Extra = "; touch X $(touch Y) |";
    request.FontFile = "/fonts/a b.ttf";
    const fs::path release = dir / "release";
    setenv("FAKE_PLAYER_WAIT", release.c_str(), 1);

    request.Video = (dir / "with'quote\".avi").string();
    StartProgram(FAKE_PLAYER, BuildMovieArgs(request), BuildMovieArgv(request));

    ASSERT_TRUE(WaitForFile(out)) << "the fake player never ran";
    EXPECT_FALSE(fs::exists(out.string() + ".done")) << "StartProgram waited for the player";
    std::ofstream(release) << "go";
    EXPECT_TRUE(WaitForFile(out.string() + ".done"));

    const std::vector<std::string> expected = {
        "-fs", "-cache", "1000", ";", "touch", "X", "$(touch", "Y)", "|",
        "-font", "/fonts/a b.ttf", "-subcp", "cp1250", "-sub", request.Subtitle, request.Video,
    };
    EXPECT_EQ(RecordedArgv(out), expected);
    EXPECT_FALSE(fs::exists(dir / "X"));
    EXPECT_FALSE(fs::exists(dir / "Y"));
}

TEST_F(LaunchTest, PlayerInheritsTheWorkingFolder)
{
    // The fake writes to a relative path, so its output lands in the folder it was started in.
    setenv("FAKE_PLAYER_OUT", "relative-argv", 1);
    StartProgram(FAKE_PLAYER, "-cache 100 x", {"-cache", "100", "x"});
    EXPECT_TRUE(WaitForFile(dir / "relative-argv"));
}

// The fake player's ".proc" record: each line a name and the numbers after it.
std::map<std::string, std::vector<long>> RecordedProcess(const fs::path& file)
{
    std::map<std::string, std::vector<long>> fields;
    std::istringstream lines(ReadBytes(file));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        std::vector<long>& numbers = fields[name];
        for (long number = 0; words >> number;)
            numbers.push_back(number);
    }
    return fields;
}

// A player left in our session and group dies with the terminal, or with a Ctrl+C meant for
// whatever started kadrix; and what that starter ignored or blocked must not reach the player.
TEST_F(LaunchTest, PlayerGetsASessionOfItsOwnAndDefaultSignals)
{
    const struct Row {
        const char* name;
        std::vector<int> ignored, blocked;
    } rows[] = {
        {"launched as this test runs", {}, {}},
        {"launched ignoring Ctrl+C and hang-up, and blocking two signals", {SIGINT, SIGHUP},
         {SIGTERM, SIGUSR1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path argv = dir / ("argv-" + std::to_string(&row - rows));
        setenv("FAKE_PLAYER_OUT", argv.c_str(), 1);

        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        std::vector<struct sigaction> dispositions(row.ignored.size());
        for (std::size_t i = 0; i < row.ignored.size(); ++i)
            sigaction(row.ignored[i], &ignore, &dispositions[i]);
        sigset_t block, mask;
        sigemptyset(&block);
        for (const int signal : row.blocked)
            sigaddset(&block, signal);
        pthread_sigmask(SIG_BLOCK, &block, &mask);

        StartProgram(FAKE_PLAYER, "x", {"x"});

        pthread_sigmask(SIG_SETMASK, &mask, nullptr);
        for (std::size_t i = 0; i < row.ignored.size(); ++i)
            sigaction(row.ignored[i], &dispositions[i], nullptr);

        const fs::path record = argv.string() + ".proc";
        ASSERT_TRUE(WaitForFile(record)) << "the fake player never ran";
        auto process = RecordedProcess(record);
        for (const char* field : {"pid", "sid", "pgid", "blocked", "ignored", "fds"})
            ASSERT_EQ(process.count(field), 1u) << "the record lacks " << field;
        ASSERT_EQ(process["pid"].size(), 1u);
        const long pid = process["pid"][0];
        EXPECT_EQ(process["sid"], std::vector<long>{pid}) << "not the leader of a session of its own";
        EXPECT_EQ(process["pgid"], std::vector<long>{pid});
        EXPECT_NE(process["sid"], std::vector<long>{getsid(0)}) << "in this test's session";
        EXPECT_NE(process["pgid"], std::vector<long>{getpgrp()}) << "in this test's process group";
        EXPECT_EQ(process["blocked"], std::vector<long>{});
        EXPECT_EQ(process["ignored"], std::vector<long>{});
        EXPECT_EQ(process["fds"], std::vector<long>{}) << "it holds descriptors of ours";
    }
}

TEST_F(LaunchTest, ManyLaunchesLeaveNoZombie)
{
    for (int i = 0; i < 50; ++i)
        StartProgram(FAKE_PLAYER, "-cache 1000 v.avi", {"-cache", "1000", "v.avi"});
    ASSERT_TRUE(WaitForFile(out));
    EXPECT_TRUE(AllChildrenGone());
}

TEST_F(LaunchTest, MissingOrEmptyTargetReturnsAtOnceAndStartsNothing)
{
    TFailures failures;
    StartProgram((dir / "no-such-player").string(), "v.avi", {"v.avi"});
    StartProgram("", "v.avi", {"v.avi"});
    OpenDocument("\"" + (dir / "man_page.html").string() + "\"");
    OpenDocument("");
    ASSERT_TRUE(AllWatchesOver());
    EXPECT_FALSE(fs::exists(out));
    // The callers never start an empty player; the missing one is told of.
    EXPECT_EQ(failures.Now(), (std::vector<TProgramFailure>{
                                  {TProgramFailure::Player, (dir / "no-such-player").string(), "there is no such file", 0, {}}}));
}

// A player that cannot run, or that ends with a failure at once, is told of with the player, why,
// and the end of what it printed; one that played, or failed only later, is not.
TEST_F(LaunchTest, APlayerThatComesToNothingIsToldOf)
{
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const fs::path noBit = dir / "no-bit", text = dir / "text";
    fs::copy_file(FAKE_PLAYER, noBit);
    fs::permissions(noBit, fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(text) << "not a program\n";
    fs::permissions(text, fs::perms::owner_all);
    const std::string complaint = "Unknown option on the command line: -x\nError parsing option on the command line: -x\n";
    using namespace std::chrono_literals;
    struct Row {
        const char* what;
        std::string player;
        const char* status; // the fake player's exit status; none: as it comes
        std::chrono::milliseconds firstSeconds;
        bool told;
        std::string reason;
        int toldStatus;
        std::string output;
    } rows[] = {
        {"no such file", (dir / "missing").string(), nullptr, 1min, true, "there is no such file", 0, ""},
        {"a bare name on no folder of PATH", "no-such-player-anywhere", nullptr, 1min, true,
         "no program of that name is on PATH", 0, ""},
        {"without any execute bit, which even root needs", noBit.string(), nullptr, 1min, true,
         "it may not be run: it is a folder, or not marked as a program", 0, ""},
        {"a folder", dir.string(), nullptr, 1min, true, "it may not be run: it is a folder, or not marked as a program",
         0, ""},
        {"a file that is no program", text.string(), nullptr, 1min, true, "it is not a program this system can run",
         0, ""},
        {"ends at once with a failure", FAKE_PLAYER, "1", 1min, true, "", 1, "starting\n" + complaint},
        {"ends at once without a failure", FAKE_PLAYER, "0", 1min, false, "", 0, ""},
        {"fails only after its first seconds", FAKE_PLAYER, "1", 0ms, false, "", 0, ""},
    };
    setenv("FAKE_PLAYER_SAY", "starting\n", 1);
    setenv("FAKE_PLAYER_COMPLAIN", complaint.c_str(), 1);
    setenv("PATH", dir.c_str(), 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TFailures failures;
        if (row.status)
            setenv("FAKE_PLAYER_STATUS", row.status, 1);
        else
            unsetenv("FAKE_PLAYER_STATUS");
        StartProgram(row.player, "-x v.avi", {"-x", "v.avi"}, row.firstSeconds);
        ASSERT_TRUE(AllWatchesOver());
        const std::vector<TProgramFailure> told = failures.Now();
        ASSERT_EQ(told.size(), row.told ? 1u : 0u);
        if (row.told) {
            EXPECT_EQ(told[0].What, TProgramFailure::Player);
            EXPECT_EQ(told[0].Target, row.player);
            EXPECT_EQ(told[0].Reason, row.reason);
            EXPECT_EQ(told[0].Status, row.toldStatus);
            EXPECT_EQ(told[0].Output, row.output);
        }
    }
    setenv("PATH", savedPath.c_str(), 1);
}

// A user who started kadrix from a terminal still reads the player there, every byte, however
// much it prints; the player never waits for kadrix to read it.
TEST_F(LaunchTest, ThePlayersOutputStillReachesOursWhateverItsSize)
{
    const fs::path ours[2] = {dir / "stdout", dir / "stderr"};
    int saved[2];
    std::fflush(stdout);
    for (int i = 0; i < 2; ++i) {
        saved[i] = dup(i + 1);
        const int file = open(ours[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        dup2(file, i + 1);
        close(file);
    }
    const long bytes = 1000000;
    setenv("FAKE_PLAYER_SAY", "said\n", 1);
    setenv("FAKE_PLAYER_COMPLAIN", "complained\n", 1);
    setenv("FAKE_PLAYER_BYTES", std::to_string(bytes).c_str(), 1);
    StartProgram(FAKE_PLAYER, "v.avi", {"v.avi"});
    const bool played = WaitForFile(out);
    const bool over = AllWatchesOver();
    for (int i = 0; i < 2; ++i) {
        dup2(saved[i], i + 1);
        close(saved[i]);
    }
    ASSERT_TRUE(played) << "the player never got past its output";
    ASSERT_TRUE(over);
    EXPECT_EQ(ReadBytes(ours[0]), "said\n" + std::string(bytes, '.'));
    EXPECT_EQ(ReadBytes(ours[1]), "complained\n");
}

// An opener that fails at once (no program for the document) is told of with what it was
// handed, so that Help can go on to its next way; one that succeeds is not.
TEST_F(LaunchTest, AnOpenerThatFailsIsToldOf)
{
    const fs::path manual = dir / "man_page.html";
    std::ofstream(manual) << "<html></html>";
    for (const int status : {4, 0}) {
        SCOPED_TRACE(status);
        const fs::path opened = FakeOpenerOnPath(status);
        TFailures failures;
        OpenDocument("\"" + manual.string() + "\"", std::chrono::minutes(1));
        OpenLink("man:mplayer", std::chrono::minutes(1));
        ASSERT_TRUE(AllWatchesOver());
        EXPECT_TRUE(fs::exists(opened));
        std::vector<TProgramFailure> expected;
        if (status != 0)
            expected = {{TProgramFailure::Opener, "\"" + manual.string() + "\"", "", status, ""},
                        {TProgramFailure::Opener, "man:mplayer", "", status, ""}};
        std::vector<TProgramFailure> told = failures.Now();
        std::sort(told.begin(), told.end(), [](const auto& a, const auto& b) { return a.Target < b.Target; });
        EXPECT_EQ(told, expected);
        path.reset();
    }
}

// Starting a program and opening a document are the caller's choice; the execute bit decides
// neither (on FAT and NTFS every file has it).
TEST_F(LaunchTest, ProgramsStartAndDocumentsOpenWhateverTheirExecuteBit)
{
    const fs::path opened = FakeOpenerOnPath();

    const fs::path manual = dir / "man_page.html";
    std::ofstream(manual) << "#!/bin/sh\ntouch " << (dir / "manual-ran").string() << "\n";
    fs::permissions(manual, fs::perms::owner_all);
    OpenDocument("\"" + manual.string() + "\"");
    ASSERT_TRUE(WaitForFile(opened)) << "the opener was not asked";
    EXPECT_EQ(RecordedArgv(opened), std::vector<std::string>{manual.string()});

    // A player without the bit is refused by the system, and is not handed to the opener.
    fs::remove(opened);
    const fs::path player = dir / "player";
    fs::copy_file(FAKE_PLAYER, player);
    fs::permissions(player, fs::perms::owner_read | fs::perms::owner_write);
    StartProgram(player.string(), "v.avi", {"v.avi"});
    ASSERT_TRUE(AllWatchesOver());
    EXPECT_FALSE(fs::exists(opened));
    EXPECT_FALSE(fs::exists(dir / "manual-ran"));
}

// A link goes to the desktop's opener as one argument, never through a shell.
TEST_F(LaunchTest, LinksOpenWithTheDesktopsOpener)
{
    const fs::path opened = FakeOpenerOnPath();

    TOsLauncher().OpenLink("man:mplayer");
    ASSERT_TRUE(WaitForFile(opened)) << "the opener was not asked";
    EXPECT_EQ(RecordedArgv(opened), std::vector<std::string>{"man:mplayer"});
}

// Whether the desktop can show a link is what xdg-mime names for its scheme.
TEST_F(LaunchTest, ALinkCanOpenWhenTheDesktopNamesAProgramForItsScheme)
{
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const fs::path bin = dir / "bin", asked = dir / "asked";
    fs::create_directories(bin);
    struct Row {
        const char* what;
        std::string link;
        const char* answer; // printed by the fake xdg-mime; none: there is no xdg-mime
        int status;
        bool canOpen;
        std::vector<std::string> query; // what xdg-mime was asked; empty: it was not asked
    };
    const std::vector<std::string> manQuery = {"query", "default", "x-scheme-handler/man"};
    const Row rows[] = {
        {"a help viewer for man: links", "man:mplayer", "yelp.desktop\n", 0, true, manQuery},
        {"the scheme is what is asked about", "info:mplayer", "yelp.desktop\n", 0, true,
         {"query", "default", "x-scheme-handler/info"}},
        {"no program named", "man:mplayer", "", 0, false, manQuery},
        {"only a blank line", "man:mplayer", "\n", 0, false, manQuery},
        {"xdg-mime failed", "man:mplayer", "yelp.desktop\n", 3, false, manQuery},
        {"no xdg-mime at all", "man:mplayer", nullptr, 0, false, {}},
        {"not a link", "mplayer", "yelp.desktop\n", 0, false, {}},
        {"no scheme", ":mplayer", "yelp.desktop\n", 0, false, {}},
    };
    setenv("PATH", bin.c_str(), 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove(bin / "xdg-mime");
        fs::remove(asked);
        if (row.answer) {
            std::ofstream(bin / "xdg-mime") << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" << asked.string()
                                            << "\"\nprintf '" << row.answer << "'\nexit " << row.status << "\n";
            fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
        }
        EXPECT_EQ(TOsLauncher().CanOpenLink(row.link), row.canOpen);
        EXPECT_EQ(fs::exists(asked) ? RecordedArgv(asked) : std::vector<std::string>{}, row.query);
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(LaunchTest, FileAndFolderExistence)
{
    const std::string file = (dir / "a.avi").string(), folder = (dir / "sub").string();
    std::ofstream(file) << "";
    fs::create_directories(folder);
    fs::create_symlink(file, dir / "link.avi");
    struct Row {
        std::string path;
        bool file, folder, anything;
    } rows[] = {
        {file, true, false, true},
        {folder, false, true, true},
        {(dir / "link.avi").string(), true, false, true},
        {"/dev/null", false, false, true},
        {(dir / "missing").string(), false, false, false},
        {"", false, false, false},
        // A NUL must not cut the name down to one that exists.
        {file + std::string(1, '\0') + "x", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(FileExists(row.path), row.file);
        EXPECT_EQ(DirectoryExists(row.path), row.folder);
        EXPECT_EQ(PathExists(row.path), row.anything);
    }
}

TEST(SystemDirs, MapToThisSystem)
{
    EXPECT_EQ(GetSystemDir(sdWindows), "");
    EXPECT_EQ(GetSystemDir(sdSystem), "");
    EXPECT_EQ(GetSystemDir(sdCurrent), fs::current_path().string());
    setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(GetSystemDir(sdTemp), "/var/tmp/");
    setenv("TMPDIR", "/var/tmp/", 1);
    EXPECT_EQ(GetSystemDir(sdTemp), "/var/tmp/");
    unsetenv("TMPDIR");
    EXPECT_EQ(GetSystemDir(sdTemp), "/tmp/");
}

TEST(SubtitleFont, IsARealFontFileAskedForOnce)
{
    const std::string font = SubtitleFontFile();
    EXPECT_TRUE(FileExists(font)) << font;
    EXPECT_EQ(font, SubtitleFontFile());
}

TEST_F(LaunchTest, DefaultPlayerIsBesideTheProgramThenOnPath)
{
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const fs::path program = dir / "program", bin = dir / "bin";
    fs::create_directories(program);
    fs::create_directories(bin);

    setenv("PATH", bin.c_str(), 1);
    EXPECT_EQ(DefaultPlayerPath(program.string()), "");
    // A relative entry, or an empty one (the working folder to a shell), names another file once
    // a dialog moves the working folder, so a player there is passed over.
    const fs::path start = fs::current_path();
    fs::current_path(dir);
    fs::create_directories("rel");
    fs::copy_file(FAKE_PLAYER, "rel/mplayer");
    fs::copy_file(FAKE_PLAYER, "mplayer");
    for (const std::string& path : std::vector<std::string>{"rel:" + bin.string(), ":" + bin.string(), bin.string() + ":", "."}) {
        SCOPED_TRACE(path);
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(DefaultPlayerPath(program.string()), "");
    }
    fs::current_path(start);
    setenv("PATH", ("rel:" + bin.string()).c_str(), 1);
    fs::copy_file(FAKE_PLAYER, bin / "mplayer");
    EXPECT_EQ(DefaultPlayerPath(program.string()), (bin / "mplayer").string());
    std::ofstream(program / "mplayer") << "";
    EXPECT_EQ(DefaultPlayerPath(program.string()), (program / "mplayer").string());
    setenv("PATH", savedPath.c_str(), 1);
}

// mplayer wherever it is comes before mpv: a user who has both keeps the player kadrix always took.
TEST_F(LaunchTest, DefaultPlayerIsMplayerThenMpvEachBesideThenOnPath)
{
    struct TRow {
        const char* what;
        std::vector<std::string> beside, onPath;
        std::string found; // "program/..." or "bin/..."
    };
    const TRow rows[] = {
        {"mpv on PATH alone", {}, {"mpv"}, "bin/mpv"},
        {"mpv beside alone", {"mpv"}, {}, "program/mpv"},
        {"mpv beside before mpv on PATH", {"mpv"}, {"mpv"}, "program/mpv"},
        {"mplayer on PATH before mpv beside", {"mpv"}, {"mplayer"}, "bin/mplayer"},
        {"mplayer beside before mpv beside", {"mpv", "mplayer"}, {}, "program/mplayer"},
        {"mplayer on PATH before mpv on PATH", {}, {"mpv", "mplayer"}, "bin/mplayer"},
        {"neither", {}, {}, ""},
    };
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path world = dir / "players";
        fs::remove_all(world);
        fs::create_directories(world / "program");
        fs::create_directories(world / "bin");
        for (const std::string& name : row.beside)
            fs::copy_file(FAKE_PLAYER, world / "program" / name);
        for (const std::string& name : row.onPath)
            fs::copy_file(FAKE_PLAYER, world / "bin" / name);
        setenv("PATH", (world / "bin").c_str(), 1);
        EXPECT_EQ(DefaultPlayerPath((world / "program").string()),
                  row.found.empty() ? std::string() : (world / row.found).string());
    }
    setenv("PATH", savedPath.c_str(), 1);
}

} // namespace
