// The program as a whole: the built kadrix in a process of its own, and the real player.
#include "os/Os.h"
#include "qt/Bytes.h"
#include "tests/Children.h"
#include "tests/TestFiles.h"
#include "tests/WindowTestKit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program's environment in these tests: no screen, and a stand-in player that writes what it
// was given to argvFile, with no wait of its own.
QProcessEnvironment FakePlayerEnvironment(const QString& argvFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("FAKE_PLAYER_OUT"), argvFile);
    environment.remove(QStringLiteral("FAKE_PLAYER_WAIT"));
    return environment;
}

TEST(Program, StartedWithVideoAndSubtitlePlaysAtOnceAndATerminateSaves)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kadrix"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX_MODULE), dir.filePath(QStringLiteral("kadrix-qt.so"))));
    const QString ini = dir.filePath(QStringLiteral("kadrix.ini"));
    const std::string settings = std::string(FAKE_PLAYER) + "\r\n" + ToBytes(dir.path())
                                 + "\r\n1000\r\n1\r\n/r/v.avi\r\n\r\n\r\n\r\n0\r\n0\r\n0\r\n";
    WriteBytes(ToBytes(ini), settings);
    const QString argvFile = dir.filePath(QStringLiteral("argv"));
    const QString video = dir.filePath(QStringLiteral("my film.avi"));
    const QString subtitle = dir.filePath(QStringLiteral("my film.srt"));

    QProcess kadrix;
    QProcessEnvironment environment = FakePlayerEnvironment(argvFile);
    kadrix.setProcessEnvironment(environment);
    // Elsewhere, so the settings must be found beside the program and not in the working folder.
    QTemporaryDir elsewhere;
    kadrix.setWorkingDirectory(elsewhere.path());
    kadrix.start(program, {video, subtitle});
    ASSERT_TRUE(kadrix.waitForStarted());

    const bool played = WaitForFile(ToBytes(argvFile));
    const bool stillRunning = kadrix.state() == QProcess::Running;
    kadrix.terminate();
    if (!kadrix.waitForFinished(30000)) {
        kadrix.kill();
        kadrix.waitForFinished();
    }

    ASSERT_TRUE(played) << "the player never started; kadrix said: "
                        << kadrix.readAllStandardError().toStdString();
    EXPECT_TRUE(stillRunning) << "kadrix ended instead of showing its window";
    const std::vector<std::string> expected = {"-cache", "1000", "-font", SubtitleFontFile(), "-subcp", "cp1250",
                                               "-sub", ToBytes(subtitle), ToBytes(video)};
    EXPECT_EQ(RecordedArgv(ToBytes(argvFile)), expected);
    // Terminated as a logout does, kadrix saves what a close would have: the film given, and the
    // remembered rest.
    const std::string saved = std::string(FAKE_PLAYER) + "\r\n" + ToBytes(dir.path()) + "\r\n1000\r\n1\r\n"
                              + ToBytes(video) + "\r\n" + ToBytes(subtitle) + "\r\n\r\n\r\n0\r\n0\r\n0\r\n";
    EXPECT_EQ(ReadBytes(ToBytes(ini)), saved);
}

// A named pipe as kadrix.ini and as the font cache: kadrix waits on neither, plays at once with
// the defaults (the player beside it), and leaves both pipes as they were.
TEST(Program, PipesAsItsSettingsAndFontCacheHoldNothingUp)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kadrix"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX_MODULE), dir.filePath(QStringLiteral("kadrix-qt.so"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_PLAYER), dir.filePath(QStringLiteral("mplayer"))));
    const std::string ini = ToBytes(dir.filePath(QStringLiteral("kadrix.ini")));
    const std::string cache = ToBytes(dir.filePath(QStringLiteral("cache/kadrix/subtitle-font-kadrix")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("cache/kadrix")));
    for (const std::string& pipe : {ini, cache})
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << pipe;
    const QString argvFile = dir.filePath(QStringLiteral("argv"));
    const QString video = dir.filePath(QStringLiteral("film.avi"));

    QProcess kadrix;
    QProcessEnvironment environment = FakePlayerEnvironment(argvFile);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    kadrix.setProcessEnvironment(environment);
    kadrix.start(program, {video});
    ASSERT_TRUE(kadrix.waitForStarted());

    const bool played = WaitForFile(ToBytes(argvFile));
    kadrix.terminate();
    if (!kadrix.waitForFinished(30000)) {
        // Let go of a start that waits on a pipe, so that the test ends.
        for (const std::string& pipe : {ini, cache})
            if (const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                close(fd);
        kadrix.kill();
        kadrix.waitForFinished();
    }

    ASSERT_TRUE(played) << "the player never started; kadrix said: " << kadrix.readAllStandardError().toStdString();
    const std::vector<std::string> argv = RecordedArgv(ToBytes(argvFile));
    ASSERT_FALSE(argv.empty());
    EXPECT_EQ(argv.back(), ToBytes(video));
    for (const std::string& pipe : {ini, cache})
        EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(pipe))) << pipe;
}

struct TRun {
    bool Played = false;
    bool StillRunning = false;
    int ExitCode = -1;
    std::vector<std::string> Argv;
    std::string Output;
    std::string Errors;
};

// Starts a copy of kadrix whose kadrix.ini names the fake player, in workingDir, with the
// environment changed as given (an empty value removes the variable), and waits for the player
// or for kadrix to end.
enum class TExpect { Stays, Ends };

TRun RunKadrix(const QStringList& arguments, const QString& workingDir,
               const std::vector<std::pair<QString, QString>>& environmentChanges, TExpect expect,
               bool withModule = true)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("kadrix"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(KADRIX), program));
    if (withModule) {
        EXPECT_TRUE(QFile::copy(QStringLiteral(KADRIX_MODULE), dir.filePath(QStringLiteral("kadrix-qt.so"))));
    }
    WriteBytes(ToBytes(dir.filePath(QStringLiteral("kadrix.ini"))),
               std::string(FAKE_PLAYER) + "\r\n" + ToBytes(dir.path()) + "\r\n1000\r\n0\r\n");
    const QString argvFile = dir.filePath(QStringLiteral("argv"));

    QProcessEnvironment environment = FakePlayerEnvironment(argvFile);
    for (const auto& [name, value] : environmentChanges) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    // A player kadrix started becomes this test's child when kadrix ends first.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    QProcess kadrix;
    kadrix.setProcessEnvironment(environment);
    kadrix.setWorkingDirectory(workingDir);
    kadrix.start(program, arguments);
    EXPECT_TRUE(kadrix.waitForStarted());

    TRun run;
    if (expect == TExpect::Ends) {
        run.StillRunning = !kadrix.waitForFinished(60000);
        if (run.StillRunning)
            kadrix.kill();
        kadrix.waitForFinished();
        // A player it started is this test's child now; once none is left, none can still
        // write its record.
        EXPECT_TRUE(AllChildrenGone(true));
    } else {
        // Waiting on kadrix is what lets QProcess see that it ended.
        WaitUntil([&] { return QFileInfo::exists(argvFile) || kadrix.waitForFinished(10); });
        // A kadrix about to end shows by now.
        run.StillRunning = kadrix.state() == QProcess::Running && !kadrix.waitForFinished(500);
        if (run.StillRunning)
            kadrix.terminate();
        if (!kadrix.waitForFinished(30000)) {
            kadrix.kill();
            kadrix.waitForFinished();
        }
    }
    run.Played = QFileInfo::exists(argvFile);
    run.ExitCode = run.StillRunning ? -1 : kadrix.exitCode();
    run.Output = kadrix.readAllStandardOutput().toStdString();
    run.Errors = kadrix.readAllStandardError().toStdString();
    if (run.Played)
        run.Argv = RecordedArgv(ToBytes(argvFile));
    return run;
}

// The command line is kadrix's own: what looks like a toolkit option is a video, a relative
// path is taken from the folder kadrix starts in, and without a font file -font is left out.
TEST(Program, CommandLineArgumentsAreVideoAndSubtitleAsGiven)
{
    QTemporaryDir start;
    const std::string here = ToBytes(start.path());
    const QString noFonts = start.filePath(QStringLiteral("fonts.conf"));
    WriteBytes(ToBytes(noFonts), "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const std::vector<std::string> font = {"-font", SubtitleFontFile()};
    struct Row {
        const char* name;
        QStringList arguments;
        std::vector<std::pair<QString, QString>> environment;
        std::vector<std::string> argv;
    } rows[] = {
        {"toolkit options are videos", {"-reverse", "-style=fusion"}, {},
         {"-cache", "1000", "-font", SubtitleFontFile(), "-subcp", "cp1250", "-sub", here + "/-style=fusion",
          here + "/-reverse"}},
        {"a relative path", {"rel/a.avi"}, {},
         {"-cache", "1000", "-font", SubtitleFontFile(), "-subcp", "cp1250", here + "/rel/a.avi"}},
        {"no font file", {"/m/a.avi", "/m/a.srt"}, {{"FONTCONFIG_FILE", noFonts}},
         {"-cache", "1000", "-subcp", "cp1250", "-sub", "/m/a.srt", "/m/a.avi"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun run = RunKadrix(row.arguments, start.path(), row.environment, TExpect::Stays);
        ASSERT_TRUE(run.Played) << run.Errors;
        EXPECT_TRUE(run.StillRunning) << run.Errors;
        EXPECT_EQ(run.Argv, row.argv);
    }
}

// --help and --version print and end with status 0 before anything else, with or without a
// display: no player, no window, no settings file made. A file of that name is a video.
TEST(Program, HelpAndVersionPrintAndStartNothing)
{
    const std::string usage = "Usage: kadrix [video [subtitle]]\n"
                              "       kadrix --help\n"
                              "       kadrix --version\n"
                              "Plays the video with mplayer or mpv at once, with the subtitle if one is given, and shows "
                              "kadrix's window.\n";
    // The version is the one the man page's footer names: .TH KADRIX 1 "2026" "kadrix 1.1.0" ...
    const std::string manPage = ReadBytes(MAN_PAGE);
    const auto from = manPage.find("\"kadrix ") + 8;
    const std::string version = manPage.substr(from, manPage.find('"', from) - from);
    ASSERT_TRUE(!version.empty() && version.find_first_not_of("0123456789.") == std::string::npos) << manPage;
    const std::vector<std::pair<QString, QString>> noDisplay = {
        {QStringLiteral("QT_QPA_PLATFORM"), QString()}, {QStringLiteral("DISPLAY"), QString()},
        {QStringLiteral("WAYLAND_DISPLAY"), QString()}};
    struct Row {
        const char* name;
        QStringList arguments;
        std::vector<std::pair<QString, QString>> environment;
        std::string output;
    } rows[] = {
        {"help", {QStringLiteral("--help")}, {}, usage},
        {"version", {QStringLiteral("--version")}, {}, "kadrix " + version + "\n"},
        {"help before a video, without a display", {QStringLiteral("--help"), QStringLiteral("/m/a.avi")}, noDisplay,
         usage},
        {"version without a display", {QStringLiteral("--version")}, noDisplay, "kadrix " + version + "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // kadrix alone in its folder, with no settings anywhere and an mplayer on PATH that
        // records being started.
        QTemporaryDir dir, config, bin, start;
        const QString program = dir.filePath(QStringLiteral("kadrix"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX), program));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX_MODULE), dir.filePath(QStringLiteral("kadrix-qt.so"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_PLAYER), bin.filePath(QStringLiteral("mplayer"))));
        const QString argvFile = start.filePath(QStringLiteral("argv"));
        QProcessEnvironment environment = FakePlayerEnvironment(argvFile);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        environment.insert(QStringLiteral("PATH"), bin.path());
        for (const auto& [name, value] : row.environment)
            environment.remove(name);
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        QProcess kadrix;
        kadrix.setProcessEnvironment(environment);
        kadrix.setWorkingDirectory(start.path());
        kadrix.start(program, row.arguments);
        ASSERT_TRUE(kadrix.waitForStarted());
        const bool ended = kadrix.waitForFinished(60000);
        if (!ended) {
            kadrix.kill();
            kadrix.waitForFinished();
        }
        EXPECT_TRUE(AllChildrenGone(true));

        EXPECT_TRUE(ended) << "kadrix went on instead of ending";
        EXPECT_EQ(kadrix.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(kadrix.exitCode(), 0);
        EXPECT_EQ(kadrix.readAllStandardOutput().toStdString(), row.output);
        EXPECT_EQ(kadrix.readAllStandardError().toStdString(), "");
        EXPECT_FALSE(QFileInfo::exists(argvFile)) << "a player was started";
        EXPECT_TRUE(QDir(config.path()).isEmpty()) << "a settings file was made";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
    }

    // One that cannot be written is no success.
    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(QStringLiteral(KADRIX), {QStringLiteral("--version")});
    ASSERT_TRUE(full.waitForFinished(60000));
    EXPECT_EQ(full.exitCode(), 1);

    QTemporaryDir withFile;
    WriteBytes(ToBytes(withFile.filePath(QStringLiteral("--help"))), "");
    const TRun video = RunKadrix({QStringLiteral("--help")}, withFile.path(), {}, TExpect::Stays);
    ASSERT_TRUE(video.Played) << video.Errors;
    EXPECT_TRUE(video.StillRunning);
    EXPECT_EQ(video.Output, "");
    ASSERT_FALSE(video.Argv.empty());
    EXPECT_EQ(video.Argv.back(), ToBytes(withFile.filePath(QStringLiteral("--help"))));
}

// Without a display kadrix says so in one line and ends, and nothing is started.
TEST(Program, WithoutADisplayStartsNothing)
{
    QTemporaryDir runtime;
    struct Row {
        const char* name;
        std::vector<std::pair<QString, QString>> environment;
    } rows[] = {
        {"no display at all", {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}},
        {"a display nobody answers on", {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", ""}}},
        {"the X platform asked for by name", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.environment.emplace_back(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        const TRun run = RunKadrix({QStringLiteral("/m/a.avi")}, runtime.path(), row.environment, TExpect::Ends);
        EXPECT_FALSE(run.Played);
        EXPECT_FALSE(run.StillRunning);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Errors, "kadrix: no display could be opened (is WAYLAND_DISPLAY or DISPLAY set?)\n");
    }
}

// Help with the real launcher: the manual beside the player reaches the desktop's opener as one
// argument, its quotes taken off.
TEST(RealLauncher, HelpHandsTheManualBesideThePlayerToTheOpener)
{
    TConfigHome config;
    QTemporaryDir dir;
    const std::string bin = ToBytes(dir.filePath(QStringLiteral("bin")));
    // The program, its settings and the player share a folder, so the player is found there.
    const std::string program = ToBytes(dir.filePath(QStringLiteral("with space")));
    const std::string opened = ToBytes(dir.filePath(QStringLiteral("opened")));
    ASSERT_TRUE(QDir().mkpath(FromBytes(bin)));
    ASSERT_TRUE(QDir().mkpath(FromBytes(program)));
    // The record is written whole and then renamed, so whoever sees the file sees all of it.
    WriteBytes(bin + "/xdg-open",
               "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" + opened + ".part\" && mv \"" + opened + ".part\" \"" + opened + "\"\n");
    QFile::setPermissions(FromBytes(bin + "/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    WriteBytes(program + "/mplayer", "");
    WriteBytes(program + "/man_page.html", "<html></html>");
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    TAppState state;
    TOsLauncher launcher;
    TAnsweringFileDialogs fileDialogs;
    TRecordingMessageBoxes messageBoxes;
    TQtProgramWindows windows(state, launcher, fileDialogs, messageBoxes);
    TProgram start(windows);
    start.Start(state, program + "/kadrix", {}, launcher);
    Tmain& window = *windows.Main();
    ASSERT_EQ(state.PlayerPath, program + "/mplayer");
    QTest::mouseClick(window.Button5, Qt::LeftButton);

    EXPECT_TRUE(WaitForFile(opened)) << "the opener was not asked";
    EXPECT_EQ(RecordedArgv(opened), std::vector<std::string>{program + "/man_page.html"});
    EXPECT_TRUE(messageBoxes.Shown.empty());
    setenv("PATH", savedPath.c_str(), 1);
}

// With the real launcher, a player that comes to nothing is told of over the main window, in
// the window's thread: after a Play, and after a start-up that played a video given.
TEST(RealLauncher, APlayerThatComesToNothingIsToldOfOverTheWindow)
{
    TConfigHome config;
    QTemporaryDir dir;
    const std::string folder = ToBytes(dir.path());
    const std::string noBit = folder + "/no-bit";
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_PLAYER), FromBytes(noBit)));
    QFile::setPermissions(FromBytes(noBit), QFile::ReadOwner | QFile::WriteOwner);
    setenv("FAKE_PLAYER_OUT", (folder + "/argv").c_str(), 1);
    setenv("FAKE_PLAYER_COMPLAIN", "Error parsing option on the command line: -x\n", 1);
    setenv("FAKE_PLAYER_STATUS", "1", 1);
    struct Row {
        const char* what;
        std::string player;
        std::vector<std::string> given; // the command line; none: the video is typed and played
        std::string text;
    } rows[] = {
        {"a player path that names nothing", folder + "/missing", {},
         "The player \"" + folder + "/missing\" could not be started: there is no such file."},
        {"a player that cannot be run", noBit, {},
         "The player \"" + noBit + "\" could not be started: it may not be run: it is a folder, or not marked as a "
         "program."},
        {"a player that fails at once", FAKE_PLAYER, {},
         "The player \"" FAKE_PLAYER "\" ended at once with status 1. What it printed last:\n\n"
         "Error parsing option on the command line: -x"},
        {"a video given, to a player that fails at once", FAKE_PLAYER, {"/m/a.avi"},
         "The player \"" FAKE_PLAYER "\" ended at once with status 1. What it printed last:\n\n"
         "Error parsing option on the command line: -x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteBytes(folder + "/kadrix.ini", row.player + "\r\n" + folder + "\r\n1000\r\n0\r\n");
        TAppState state;
        TOsLauncher launcher(std::chrono::minutes(1));
        TAnsweringFileDialogs fileDialogs;
        TRecordingMessageBoxes messageBoxes;
        TQtProgramWindows windows(state, launcher, fileDialogs, messageBoxes);
        TProgram start(windows);
        start.Start(state, folder + "/kadrix", row.given, launcher);
        Tmain& window = *windows.Main();
        if (row.given.empty()) {
            window.Edit1->setText(QStringLiteral("/m/a.avi"));
            QTest::mouseClick(window.Button3, Qt::LeftButton);
        }
        const TMessage told{TMessageOwner::MainWindow, "kadrix", row.text, TMessageIcon::None};
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messageBoxes.Shown.empty() && messageBoxes.Shown.back() == told; },
                                    60000))
            << (messageBoxes.Shown.empty() ? std::string("no message") : messageBoxes.Shown.back().Text);
        EXPECT_TRUE(AllChildrenGone());
        start.Close();
    }
    for (const char* name : {"FAKE_PLAYER_OUT", "FAKE_PLAYER_COMPLAIN", "FAKE_PLAYER_STATUS"})
        unsetenv(name);
}

// Where the desktop's opener fails on the manual beside the player and no viewer shows man:
// links, Help says where to read it.
TEST(RealLauncher, HelpWhoseOpenerFailsSaysWhereToReadTheManual)
{
    TConfigHome config;
    QTemporaryDir dir;
    const std::string bin = ToBytes(dir.filePath(QStringLiteral("bin")));
    const std::string program = ToBytes(dir.filePath(QStringLiteral("program")));
    const std::string opened = ToBytes(dir.filePath(QStringLiteral("opened")));
    ASSERT_TRUE(QDir().mkpath(FromBytes(bin)));
    ASSERT_TRUE(QDir().mkpath(FromBytes(program)));
    // As xdg-open does where no browser is: it says so and fails.
    WriteBytes(bin + "/xdg-open", "#!/bin/sh\n: > \"" + opened + "\"\necho 'xdg-open: no method available' >&2\nexit 3\n");
    QFile::setPermissions(FromBytes(bin + "/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    WriteBytes(program + "/mplayer", "");
    WriteBytes(program + "/man_page.html", "<html></html>");
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);

    TAppState state;
    TOsLauncher launcher(std::chrono::minutes(1));
    TAnsweringFileDialogs fileDialogs;
    TRecordingMessageBoxes messageBoxes;
    TQtProgramWindows windows(state, launcher, fileDialogs, messageBoxes);
    TProgram start(windows);
    start.Start(state, program + "/kadrix", {}, launcher);
    QTest::mouseClick(windows.Main()->Button5, Qt::LeftButton);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !messageBoxes.Shown.empty(); }, 60000)) << "Help said nothing";
    EXPECT_TRUE(QFileInfo::exists(FromBytes(opened))) << "the opener was not asked";
    ASSERT_EQ(messageBoxes.Shown.size(), 1u);
    EXPECT_NE(messageBoxes.Shown[0].Text.find("\nRead it in a terminal with: man mplayer"), std::string::npos) << messageBoxes.Shown[0].Text;
    EXPECT_TRUE(AllChildrenGone());
    setenv("PATH", savedPath.c_str(), 1);
}

// Without its windows module kadrix says so in one line and ends with status 1; the player it
// had started by then goes on.
TEST(Program, WithoutItsWindowsModuleSaysSoAndLeavesThePlayerRunning)
{
    QTemporaryDir start;
    const TRun run = RunKadrix({QStringLiteral("/m/a.avi")}, start.path(), {}, TExpect::Ends, false);
    EXPECT_TRUE(run.Played);
    EXPECT_FALSE(run.StillRunning);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Errors.starts_with("kadrix: cannot load its windows (kadrix-qt.so)")) << run.Errors;
    EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
}

std::string TinyVideo()
{
    const int width = 64, height = 48;
    std::string video = "YUV4MPEG2 W64 H48 F25:1 Ip A1:1 C420jpeg\n";
    for (int frame = 0; frame < 10; ++frame) {
        video += "FRAME\n";
        video += std::string(width * height, static_cast<char>(16 + frame * 20));
        video += std::string(width * height / 2, static_cast<char>(128));
    }
    return video;
}

TEST(RealPlayer, AcceptsTheWholeArgumentString)
{
    const QString player = QStringLiteral("/usr/bin/mplayer");
    if (!QFileInfo(player).isExecutable())
        GTEST_SKIP() << "no mplayer at " << player.toStdString();

    QTemporaryDir dir;
    const QString frames = dir.filePath(QStringLiteral("frames"));
    ASSERT_TRUE(QDir().mkpath(frames));
    const QString video = dir.filePath(QStringLiteral("my film.y4m"));
    const QString subtitle = dir.filePath(QStringLiteral("my film.srt"));
    WriteBytes(ToBytes(video), TinyVideo());
    // Windows-1250: "Šťastný čas" with its Czech letters as single bytes.
    WriteBytes(ToBytes(subtitle), "1\r\n00:00:00,000 --> 00:00:05,000\r\n\x8a\x9d" "astn\xfd \xe8" "as\r\n\r\n");
    WriteBytes(ToBytes(dir.filePath(QStringLiteral("kadrix.ini"))),
               ToBytes(player) + "\r\n" + ToBytes(dir.path()) + "\r\n1000\r\n0\r\n");

    TAppState state;
    TOsLauncher launcher;
    TAnsweringFileDialogs fileDialogs;
    TRecordingMessageBoxes messageBoxes;
    TQtProgramWindows windows(state, launcher, fileDialogs, messageBoxes);
    TProgram start(windows);
    start.Start(state, ToBytes(dir.filePath(QStringLiteral("kadrix"))), {}, launcher);
    Tmain& window = *windows.Main();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(state.PlayerPath, ToBytes(player));

    QTest::keyClicks(window.Edit1, video);
    QTest::keyClicks(window.Edit2, subtitle);
    QTest::keyClicks(window.Edit4, QStringLiteral("-vo png:outdir=") + frames + QStringLiteral(" -ao null -frames 3"));
    QTest::mouseClick(window.Button3, Qt::LeftButton);

    EXPECT_EQ(ToBytes(window.Edit3->text()), state.CommandLine);
    EXPECT_TRUE(WaitForFile(ToBytes(frames + QStringLiteral("/00000003.png"))))
        << "no frames from: " << state.CommandLine;
    EXPECT_TRUE(QFileInfo::exists(frames + QStringLiteral("/00000001.png")));
    // Let the player finish before its folder goes.
    EXPECT_TRUE(AllChildrenGone());
}

// The real mpv, behind a program named mpv that adds what a test needs (no window, no sound,
// no user's configuration, every option it sets said) and keeps what came of it: mpv's exit
// status and all it printed. A film of one second with its sound, made by ffmpeg, and a subtitle
// in Windows-1250, named name.avi and name.srt.
class TRealMpv {
public:
    explicit TRealMpv(const std::string& name)
    {
        const std::string folder = ToBytes(Dir.path());
        Player = folder + "/player/mpv";
        EXPECT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("player")));
        WriteBytes(Player, "#!/bin/sh\n"
                           "/usr/bin/mpv --no-config --vo=null --ao=null --msg-level=all=v \"$@\" >\"$0.output\" 2>&1\n"
                           "echo $? >\"$0.status.new\"\n"
                           "mv \"$0.status.new\" \"$0.status\"\n");
        std::filesystem::permissions(Player, std::filesystem::perms::owner_all);
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(Dir.path());
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=160x120:rate=10:duration=1"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=1"),
                      QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
                      QStringLiteral("-shortest"), QStringLiteral("film.avi")});
        EXPECT_TRUE(ffmpeg.waitForFinished(60000));
        EXPECT_EQ(ffmpeg.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        Video = folder + "/" + name + ".avi";
        Subtitle = folder + "/" + name + ".srt";
        std::filesystem::rename(folder + "/film.avi", Video);
        // "Šťastný čas" with its Czech letters as single bytes.
        WriteBytes(Subtitle, "1\r\n00:00:00,000 --> 00:00:01,000\r\n\x8a\x9d" "astn\xfd \xe8" "as\r\n\r\n");
    }

    // What mpv came to: once it has ended, its status and what it printed.
    bool Ended() { return WaitForFile(Player + ".status"); }
    std::string Status() const { return ReadBytes(Player + ".status"); }
    std::string Output() const { return ReadBytes(Player + ".output"); }

    QTemporaryDir Dir;
    std::string Player, Video, Subtitle;
};

// What mpv says of a run that took every option kadrix gave it and played the film to its end.
void ExpectPlayedToTheEnd(TRealMpv& mpv, const std::string& name, const std::vector<std::string>& settings)
{
    ASSERT_TRUE(mpv.Ended()) << "mpv never ended";
    const std::string output = mpv.Output();
    EXPECT_EQ(mpv.Status(), "0\n") << output;
    std::vector<std::string> said = settings;
    said.insert(said.end(), {"[lavf] Using subtitle charset: cp1250",
                             "(+) Subs  --sid=1 '" + name + ".srt' (subrip) (external)",
                             "Exiting... (End of file)"});
    for (const std::string& line : said)
        EXPECT_NE(output.find(line), std::string::npos) << "mpv did not say: " << line << "\n" << output;
    for (const char* complaint : {"rror parsing option", "Setting commandline option", "Fatal error"})
        EXPECT_EQ(output.find(complaint), std::string::npos) << output;
}

// kadrix's windows in this process over the real launcher, started as the program in folder,
// whose kadrix.ini names the player; closed as the program closes at the end.
struct TRealProgram {
    explicit TRealProgram(const std::string& folder, std::chrono::milliseconds firstSeconds = kFirstSeconds)
        : Launcher(firstSeconds)
    {
        Start.Start(State, folder + "/kadrix", {}, Launcher);
    }
    ~TRealProgram() { Start.Close(); }
    Tmain& Window() { return *Windows.Main(); }

    TAppState State;
    TOsLauncher Launcher;
    TAnsweringFileDialogs FileDialogs;
    TRecordingMessageBoxes MessageBoxes;
    TQtProgramWindows Windows{State, Launcher, FileDialogs, MessageBoxes};
    TProgram Start{Windows};
};

std::string MpvSet(const std::string& option, const std::string& value = "")
{
    return "[cplayer] Setting option '" + option + "' = '" + value + "'";
}

// With the player set to mpv, the main window's Play starts the real mpv with every switch, the
// cache, the font and the subtitle, and it plays the film to its end.
TEST(RealPlayer, MpvTakesEveryOptionOfPlayAndPlaysTheFilmToItsEnd)
{
    // A Latin-1 letter, as a name on a disk from an older system has it.
    const std::string name = "my film \xe9";
    TRealMpv mpv(name);
    const std::string folder = ToBytes(mpv.Dir.path());
    WriteBytes(folder + "/kadrix.ini", mpv.Player + "\r\n" + folder + "\r\n4000\r\n0\r\n");
    TRealProgram kadrix(folder);
    Tmain& window = kadrix.Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(kadrix.State.PlayerPath, mpv.Player);
    ASSERT_FALSE(SubtitleFontFamily().empty()) << "the tests' fonts give Arial no family";

    window.Edit1->setText(FromBytes(mpv.Video));
    window.Edit2->setText(FromBytes(mpv.Subtitle));
    QTest::keyClicks(window.Edit4, QStringLiteral("--speed=2 --title=\"my film\""));
    for (QCheckBox* box : {window.CheckBox1, window.CheckBox2, window.CheckBox3})
        QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(window.Button3, Qt::LeftButton);

    const std::string& shown = kadrix.State.CommandLine;
    EXPECT_TRUE(shown.starts_with("--fs --ontop --deinterlace=yes")) << shown;
    EXPECT_EQ(ToBytes(window.Edit3->text()), shown);
    ExpectPlayedToTheEnd(mpv, name, {MpvSet("fs"), MpvSet("ontop"), MpvSet("deinterlace", "yes"), MpvSet("cache", "yes"),
                               MpvSet("demuxer-max-bytes", "4000KiB"), MpvSet("speed", "2"),
                               MpvSet("title", "my film"), MpvSet("sub-font", SubtitleFontFamily()),
                               MpvSet("sub-codepage", "cp1250"), MpvSet("sub-files-append", mpv.Subtitle)});
    EXPECT_TRUE(AllChildrenGone());
    EXPECT_TRUE(kadrix.MessageBoxes.Shown.empty()) << kadrix.MessageBoxes.Shown.front().Text;
}

// kadrix given the film and its subtitle plays them with mpv before any window, as with mplayer.
TEST(RealPlayer, MpvPlaysTheFilmGivenOnTheCommandLine)
{
    TRealMpv mpv("my film");
    const QString program = mpv.Dir.filePath(QStringLiteral("kadrix"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KADRIX_MODULE), mpv.Dir.filePath(QStringLiteral("kadrix-qt.so"))));
    WriteBytes(ToBytes(mpv.Dir.filePath(QStringLiteral("kadrix.ini"))),
               mpv.Player + "\r\n" + ToBytes(mpv.Dir.path()) + "\r\n1000\r\n0\r\n");

    QProcess kadrix;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    kadrix.setProcessEnvironment(environment);
    // Relative names, from the folder kadrix starts in.
    kadrix.setWorkingDirectory(mpv.Dir.path());
    kadrix.start(program, {QStringLiteral("my film.avi"), QStringLiteral("my film.srt")});
    ASSERT_TRUE(kadrix.waitForStarted());
    const bool ended = mpv.Ended();
    const bool stillRunning = kadrix.state() == QProcess::Running;
    kadrix.terminate();
    if (!kadrix.waitForFinished(30000)) {
        kadrix.kill();
        kadrix.waitForFinished();
    }
    // A player still on its way out when kadrix ended is this test's child now, when an earlier
    // test made this process the subreaper; none may be left for the next test to find.
    EXPECT_TRUE(AllChildrenGone(true));
    ASSERT_TRUE(ended) << "mpv never ended; kadrix said: " << kadrix.readAllStandardError().toStdString();
    EXPECT_TRUE(stillRunning) << "kadrix ended instead of showing its window";
    ExpectPlayedToTheEnd(mpv, "my film", {MpvSet("cache", "yes"), MpvSet("demuxer-max-bytes", "1000KiB"),
                               MpvSet("sub-font", SubtitleFontFamily()), MpvSet("sub-codepage", "cp1250"),
                               MpvSet("sub-files-append", mpv.Subtitle)});
}

// mpv that cannot play says why in its own lines, which the failure box shows without the
// colours it sends its terminal.
TEST(RealPlayer, MpvThatCannotPlayIsToldOfInItsOwnWords)
{
    TConfigHome config;
    QTemporaryDir dir;
    const std::string folder = ToBytes(dir.path());
    const std::string missing = folder + "/no film.avi";
    WriteBytes(folder + "/kadrix.ini", "/usr/bin/mpv\r\n" + folder + "\r\n1000\r\n0\r\n");
    TRealProgram kadrix(folder, std::chrono::minutes(1));
    Tmain& window = kadrix.Window();
    const std::vector<TMessage>& shown = kadrix.MessageBoxes.Shown;
    window.Edit1->setText(FromBytes(missing));
    window.Edit4->setText(QStringLiteral("--no-config --vo=null --ao=null"));
    QTest::mouseClick(window.Button3, Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 60000)) << "no message";
    const std::string text = shown.back().Text;
    EXPECT_TRUE(text.starts_with("The player \"/usr/bin/mpv\" ended at once with status 2. What it printed last:\n\n"))
        << text;
    EXPECT_NE(text.find("\nFailed to open " + missing + ".\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\nExiting... (Errors when loading file)")) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_TRUE(AllChildrenGone());
}

} // namespace
