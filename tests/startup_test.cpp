// Start-up and shut-down of the main window: settings, command line, restore, and the save at exit.
#include "core/PlayerArgs.h"
#include "os/Os.h"
#include "tests/ByteNames.h"
#include "tests/TestFiles.h"
#include "tests/WindowTestKit.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Builds the parameter string the tests expect for a movie. The cache size is fixed at 1000, so
// the settings used with it must say 1000 too. The video stays last, and without a subtitle the
// whole -sub option is left out, not passed empty.
std::string MovieArgs(const std::string& video, const std::string& subtitle = "")
{
    std::string args = "-cache 1000 -font \"" + SubtitleFontFile() + "\" -subcp cp1250 ";
    if (!subtitle.empty())
        args += "-sub \"" + subtitle + "\" ";
    return args + "\"" + video + "\"";
}

// A settings file naming the fake player and an existing movie folder.
std::string Ini(const std::string& saveRecent, const std::string& recent = "")
{
    // Line order matters: player, movie folder, cache size, the switch for remembering fields,
    // then the remembered fields. /tmp exists, so this file raises no folder warning.
    return std::string(FAKE_PLAYER) + "\r\n/tmp\r\n1000\r\n" + saveRecent + "\r\n" + recent;
}

// Video, subtitle, extra parameters and URL, then fullscreen, on top and deinterlace. The last
// value is 2 on purpose: only 1 ticks a box, so deinterlace must come back unticked.
const std::string kRecent = "/r/v.avi\r\n/r/s.srt\r\n-aspect 4:3\r\nhttp://r/x\r\n1\r\n0\r\n2\r\n";

// While it lives, no mplayer can be found on PATH.
class TNoPlayerOnPath {
public:
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    TNoPlayerOnPath() : saved(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        // PATH now names one empty folder, so a search by program name finds nothing.
        setenv("PATH", QFile::encodeName(empty.path()).constData(), 1);
    }
    // Runs before the members are destroyed, so PATH stops naming the temporary folder before that
    // folder is removed.
    ~TNoPlayerOnPath() { setenv("PATH", saved.c_str(), 1); }

private:
    QTemporaryDir empty;
    std::string saved;
};

TEST(StartUp, TakesTheCommandLineOrRestoresTheRememberedFields)
{
    struct Row {
        const char* name;
        std::optional<std::string> ini;
        std::vector<std::string> arguments;
        bool playerOnPath;
        const char* edit1;
        const char* edit2;
        const char* edit4;
        const char* edit5;
        bool checks[3];
        std::vector<TLaunch> launches;
    };
    // Rows with both arguments and kRecent show that the command line wins: Edit4, Edit5 and the
    // boxes stay blank instead of taking remembered values. The row with the switch at 2 shows
    // that only exactly 1 restores the fields.
    const Row rows[] = {
        {"one argument with the switch on", Ini("1", kRecent), {"/a/one film.avi"}, true,
         "/a/one film.avi", "", "", "", {false, false, false}, {{FAKE_PLAYER, MovieArgs("/a/one film.avi")}}},
        {"two arguments and a player", Ini("1", kRecent), {"/a/v.avi", "/a/s.srt"}, true,
         "/a/v.avi", "/a/s.srt", "", "", {false, false, false}, {{FAKE_PLAYER, MovieArgs("/a/v.avi", "/a/s.srt")}}},
        {"two arguments with no player known", std::nullopt, {"/a/v.avi", "/a/s.srt"}, false,
         "/a/v.avi", "/a/s.srt", "", "", {false, false, false}, {}},
        {"empty arguments are skipped", Ini("0"), {"", "/a/v.avi", "", "/a/s.srt"}, true,
         "/a/v.avi", "/a/s.srt", "", "", {false, false, false}, {{FAKE_PLAYER, MovieArgs("/a/v.avi", "/a/s.srt")}}},
        {"a subtitle handed before its video", Ini("0"), {"/a/v.en.srt", "/a/v.mkv"}, true,
         "/a/v.mkv", "/a/v.en.srt", "", "", {false, false, false}, {{FAKE_PLAYER, MovieArgs("/a/v.mkv", "/a/v.en.srt")}}},
        {"a third argument is ignored", Ini("0"), {"/a/v.avi", "/a/s.srt", "/a/w.avi"}, true,
         "/a/v.avi", "/a/s.srt", "", "", {false, false, false}, {{FAKE_PLAYER, MovieArgs("/a/v.avi", "/a/s.srt")}}},
        {"no arguments with the switch on", Ini("1", kRecent), {}, true,
         "/r/v.avi", "/r/s.srt", "-aspect 4:3", "http://r/x", {true, false, false}, {}},
        {"no arguments with the switch off", Ini("0"), {}, true, "", "", "", "", {false, false, false}, {}},
        {"no arguments with the switch at 2", Ini("2", kRecent), {}, true, "", "", "", "", {false, false, false}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the rig, so PATH stays empty of players while the window is built and is
        // put back only after the rig is gone.
        std::optional<TNoPlayerOnPath> noPlayer;
        if (!row.playerOnPath)
            noPlayer.emplace();
        TWindowRig rig(row.arguments, row.ini);
        Tmain& window = *rig.Window;

        EXPECT_EQ(window.Edit1->text().toStdString(), row.edit1);
        EXPECT_EQ(window.Edit2->text().toStdString(), row.edit2);
        EXPECT_EQ(window.Edit4->text().toStdString(), row.edit4);
        EXPECT_EQ(window.Edit5->text().toStdString(), row.edit5);
        EXPECT_EQ(window.CheckBox1->isChecked(), row.checks[0]);
        EXPECT_EQ(window.CheckBox2->isChecked(), row.checks[1]);
        EXPECT_EQ(window.CheckBox3->isChecked(), row.checks[2]);
        // Compares the whole list, so a second start of the same movie fails the row as surely as
        // a missing one.
        EXPECT_EQ(rig.Launcher.Launches, row.launches);
        EXPECT_EQ(window.Edit3->text().toStdString(), row.launches.empty() ? "" : row.launches[0].Parameters);
        EXPECT_TRUE(rig.MessageBoxes.Shown.empty());
    }
}

TEST(StartUp, ResetsTheStateFindsItsFolderAndPointsTheDialogsAtTheMovieFolder)
{
    // Each value here differs from what start-up should leave, so a field that the reset misses
    // shows up below. The cache size, for one, must go from 7 to 2000.
    TAppState stale;
    stale.VideoFile = stale.SubtitleFile = stale.CommandLine = stale.ProgramDir = "stale";
    stale.SubtitleDropped = true;
    stale.CacheSize = 7;
    QTemporaryDir movies;
    const std::string movieDir = QFile::encodeName(movies.path()).toStdString();
    TWindowRig rig({}, std::string(FAKE_PLAYER) + "\r\n" + movieDir + "\r\n2000\r\n0\r\n", stale);

    EXPECT_EQ(rig.State.ProgramDir, QFile::encodeName(rig.ProgramDir.path()).toStdString());
    EXPECT_EQ(rig.State.PlayerPath, FAKE_PLAYER);
    EXPECT_EQ(rig.State.MovieDir, movieDir);
    EXPECT_EQ(rig.State.CacheSize, 2000);
    // With no arguments nothing is played, so these stay as the reset left them.
    EXPECT_EQ(rig.State.VideoFile, "");
    EXPECT_EQ(rig.State.SubtitleFile, "");
    EXPECT_EQ(rig.State.CommandLine, "");
    EXPECT_FALSE(rig.State.SubtitleDropped);
    EXPECT_TRUE(rig.State.IniUsable);
    // FormCreate copies the folder from the state, which works only because the settings are read
    // before the window is built.
    EXPECT_EQ(rig.Window->OpenDialog1.InitialDir, movieDir);
    EXPECT_EQ(rig.Window->OpenDialog2.InitialDir, movieDir);
}

TEST(StartUp, PathWarningsBelongToTheStillHiddenMainWindow)
{
    // Both the player and the folder are missing, so two messages are due, the player's first.
    TWindowRig rig({"/a/v.avi"}, std::string("/no/such/player\r\n/no/such/folder\r\n1000\r\n0\r\n"));

    const std::vector<TMessage> expected = {
        {TMessageOwner::MainWindow, "kadrix", "Couldn't locate mplayer. Please specify correct path on settings tab.",
         TMessageIcon::None},
        {TMessageOwner::MainWindow, "kadrix",
         "Selected movie directory doesn't exist. Please specify correct path on settings tab.", TMessageIcon::None},
    };
    EXPECT_EQ(rig.MessageBoxes.Shown, expected);
    EXPECT_EQ(rig.MessageBoxes.MainWindow, rig.Window);
    // One entry for each message. Both are false because FormCreate shows the messages from inside
    // the constructor, before anyone can show the window.
    EXPECT_EQ(rig.MessageBoxes.MainWindowVisible, (std::vector<bool>{false, false}));
    // The player named in the file is tried anyway, after the warnings.
    EXPECT_EQ(rig.Launcher.Launches, (std::vector<TLaunch>{{"/no/such/player", MovieArgs("/a/v.avi")}}));
}

// Command-line bytes that are not UTF-8 play as given, whether the player starts before the
// toolkit or after a message box.
TEST(StartUp, CommandLineBytesReachThePlayerUnchanged)
{
    for (const TByteName& row : kByteNames) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> arguments = {row.bytes, row.bytes + ".srt"};
        // The list form has one element per argument and no quotes, unlike the string from
        // MovieArgs.
        const std::vector<std::string> argv = {"-cache", "1000", "-font", SubtitleFontFile(), "-subcp", "cp1250",
                                               "-sub", row.bytes + ".srt", row.bytes};
        // A missing folder leaves a message pending, which moves the launch from
        // StartBeforeWindows to the window. There the names are read back from the edit boxes, so
        // the bytes must also survive the trip through QString.
        for (const bool warning : {false, true}) {
            SCOPED_TRACE(warning ? "after a message box" : "before the toolkit");
            TConfigHome config;
            QTemporaryDir programDir;
            WriteBytes(ToBytes(programDir.filePath(QStringLiteral("kadrix.ini"))),
                       std::string(FAKE_PLAYER) + (warning ? "\r\n/no/such/folder" : "\r\n/tmp") + "\r\n1000\r\n0\r\n");
            TAppState state;
            TRecordingLauncher launcher;
            TAnsweringFileDialogs dialogs;
            TRecordingMessageBoxes boxes;
            // Called directly, with playing allowed, before any window object exists.
            const TEarlyStart early =
                StartBeforeWindows(state, ToBytes(programDir.filePath(QStringLiteral("kadrix"))), arguments, launcher, true);
            EXPECT_EQ(early.Played, !warning);
            TQtProgramWindows windows(state, launcher, dialogs, boxes);
            TProgram program(windows);
            program.StartWindows(early);
            Tmain& window = *windows.Main();

            // Exactly one start is expected on both routes: a window told that the movie has been
            // played must not play it again.
            EXPECT_EQ(launcher.Argvs, std::vector<std::vector<std::string>>{argv});
            EXPECT_EQ(ToBytes(window.Edit1->text()), row.bytes);
            EXPECT_EQ(ToBytes(window.Edit2->text()), row.bytes + ".srt");
            EXPECT_EQ(boxes.Shown.size(), warning ? 1u : 0u);
        }
    }
}

TEST(ShutDown, SavesTheFieldsAsTheyStandNotWhatWasPlayed)
{
    TWindowRig rig({}, Ini("1", kRecent));
    Tmain& window = *rig.Window;
    // Plays the remembered movie first, so that saving what was played would give a different file
    // from saving the edited fields.
    window.Button3->click();
    ASSERT_EQ(rig.Launcher.Launches.size(), 1u);
    window.Edit1->setText(QStringLiteral("/r/edited.avi"));
    window.Edit2->clear();
    window.Edit4->setText(QStringLiteral("-nofontconfig"));
    window.Edit5->setText(QStringLiteral("http://r/y"));
    window.CheckBox1->setChecked(false);
    window.CheckBox2->setChecked(true);
    // The partly checked state counts as not checked, so the last saved line must be 0.
    window.CheckBox3->setTristate(true);
    window.CheckBox3->setCheckState(Qt::PartiallyChecked);
    const std::string path = rig.IniPath();

    // Tmain saves the fields from its destructor, through FormDestroy, so the widgets are not
    // touched after this.
    window.close();

    // The cleared subtitle still takes an empty line. Without it, each later value would move up
    // one place and be read back into the wrong field.
    EXPECT_EQ(ReadBytes(path), std::string(FAKE_PLAYER) + "\r\n/tmp\r\n1000\r\n1\r\n"
                                  "/r/edited.avi\r\n\r\n-nofontconfig\r\nhttp://r/y\r\n0\r\n1\r\n0\r\n");
}

TEST(ShutDown, WithTheSwitchOffSavesOnlyTheSettings)
{
    TWindowRig rig({}, Ini("0"));
    rig.Window->Edit1->setText(QStringLiteral("/r/typed.avi"));
    // Changed after the settings were read, so finding 3000 in the file proves that the save uses
    // the live state.
    rig.State.CacheSize = 3000;
    const std::string path = rig.IniPath();

    rig.Window->close();

    // The file ends after the switch, so the typed video name leaves no trace.
    EXPECT_EQ(ReadBytes(path), std::string(FAKE_PLAYER) + "\r\n/tmp\r\n3000\r\n0\r\n");
}

} // namespace
