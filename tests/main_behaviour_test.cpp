// The main window's behaviour over recording controls: play, Enter, the URL, help, the file
// dialogs, start-up, the save at exit and dropped files.
#include "core/IniFile.h"
#include "core/MainWindow.h"
#include "os/Os.h"
#include "tests/FakeControls.h"
#include "tests/MainWindowCases.h"
#include "tests/RecordingLauncher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Only its address matters: it is the owner given to the window, and the Load test checks that the
// file dialogs receive it.
int gOwner;

// The mplayer command line expected for a movie with the cache at 1000, no switch set and no
// additional parameters. The font's path is asked for at run time because it depends on the
// machine. With a subtitle, its option goes between the code page and the video, which is always
// last.
std::string MovieArgs(const std::string& video, const std::string& subtitle = "")
{
    std::string args = "-cache 1000 -font \"" + SubtitleFontFile() + "\" -subcp cp1250 ";
    if (!subtitle.empty())
        args += "-sub \"" + subtitle + "\" ";
    return args + "\"" + video + "\"";
}

// A window over fakes, as a front end builds it, with a known player.
struct TMainRig {
    TMainRig()
        : Window(State, Launcher, FileDialogs, MessageBoxes,
                 {Edit1, Edit2, Edit4, Edit5, CheckBox1, CheckBox2, CheckBox3, Edit3, OpenDialog1, OpenDialog2},
                 &gOwner)
    {
        // Set after the window is built. The tests go on changing State in the same way and expect
        // the window to see it, so the window must work on this very object and not on a copy.
        State.PlayerPath = kCasesPlayer;
    }

    // Both an input and a result: tests set the player and the cache size here, and read back the
    // command line and the dropped-subtitle mark.
    TAppState State;
    TRecordingLauncher Launcher;
    TFakeFileDialogs FileDialogs;
    TFakeMessageBoxes MessageBoxes;
    TFakeEditBox Edit1, Edit2, Edit4, Edit5;
    TFakeCheckBox CheckBox1, CheckBox2, CheckBox3;
    TFakeCommandLineBox Edit3;
    TOpenDialog OpenDialog1, OpenDialog2;
    // Must stay the last member. Members are built in the order they are declared, so everything
    // handed to the window in the constructor exists by then, and the window is destroyed before
    // any of it.
    TMainWindow Window;
};

TEST(MainBehaviour, DroppedFilesFillTheFieldsAndPlay)
{
    for (const TDropCase& row : kDropCases) {
        SCOPED_TRACE(row.name);
        TMainRig rig;
        // Both boxes start with typed text, so that a box a drop leaves alone can be told from one
        // it fills or empties.
        rig.Edit1.Value = kTypedVideo;
        rig.Edit2.Value = kTypedSubtitle;

        // All drops of a case go to the same window, so what one drop leaves behind, such as the
        // mark in SubtitleDropped, is there when the next one comes.
        for (const TDroppedFiles& drop : row.drops)
            rig.Window.HandleDroppedFiles(drop);

        EXPECT_EQ(rig.Edit1.Value, row.edit1);
        EXPECT_EQ(rig.Edit2.Value, row.edit2);
        if (row.plays) {
            // Built from the texts the boxes should hold afterwards, so a play with an outdated
            // subtitle would fail here too.
            const std::string args = MovieArgs(row.edit1, row.edit2);
            // The whole list is compared: a case that plays does so once, however many drops it
            // has.
            EXPECT_EQ(rig.Launcher.Launches, (std::vector<TLaunch>{{kCasesPlayer, args}}));
            EXPECT_EQ(rig.Edit3.Shown, std::vector<std::string>{args});
            EXPECT_EQ(rig.Edit3.Told, std::vector<std::string>{kCasesStarted + args});
        } else {
            EXPECT_TRUE(rig.Launcher.Launches.empty());
            EXPECT_TRUE(rig.Edit3.Shown.empty());
            EXPECT_TRUE(rig.Edit3.Told.empty());
        }
        // The mark outlives the drop, and the next drop may depend on it, so it is checked whether
        // or not the case plays.
        EXPECT_EQ(rig.State.SubtitleDropped, row.subtitleDroppedAfter);
    }
}

TEST(MainBehaviour, OnlyADragOfOneOrTwoFilesIsTaken)
{
    for (const TDragCase& row : kDragCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsDrop(row.files), row.taken);
    }
}

TEST(MainBehaviour, OnlyLowerCaseSubtitleExtensionsAreSubtitles)
{
    for (const TSubtitleCase& row : kSubtitleCases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(IsSubtitleFile(row.path), row.subtitle);
    }
}

TEST(MainBehaviour, PlayStartsThePlayerWithTheFieldsAndShowsTheCommandLine)
{
    TMainRig rig;
    rig.Edit1.Value = "/films/a film.avi";
    rig.Edit2.Value = "/films/a film.srt";
    rig.Edit4.Value = "-speed 2";
    rig.CheckBox1.Value = true;
    rig.CheckBox3.Value = true;
    rig.Window.Button3Click();

    // Stops the test when nothing was launched, since the next lines take the first element.
    ASSERT_EQ(rig.Launcher.Launches.size(), 1u);
    const TLaunch& launch = rig.Launcher.Launches[0];
    EXPECT_EQ(launch.Target, kCasesPlayer);
    // Only the two ends of the string are compared, because the font option between them depends
    // on the machine. The front also fixes the order: switches, cache size, then the additional
    // parameters.
    EXPECT_TRUE(launch.Parameters.starts_with("-fs -vf pp=lb -cache 1000 -speed 2 ")) << launch.Parameters;
    EXPECT_TRUE(launch.Parameters.ends_with("-sub \"/films/a film.srt\" \"/films/a film.avi\"")) << launch.Parameters;
    // In the split arguments the quotes are gone and the path with its blank is still one
    // argument.
    EXPECT_EQ(rig.Launcher.Argvs[0].back(), "/films/a film.avi");
    // The command line box is used in two ways: Shown gets the bare parameters, Told the notice
    // that a player was started with them.
    EXPECT_EQ(rig.Edit3.Shown, std::vector<std::string>{launch.Parameters});
    EXPECT_EQ(rig.Edit3.Told, std::vector<std::string>{kCasesStarted + launch.Parameters});
    EXPECT_EQ(rig.State.CommandLine, launch.Parameters);
}

TEST(MainBehaviour, AStartIsToldByThePlayersNameAndItsArguments)
{
    const struct {
        const char* name;
        const char* player;
        // The style is passed in instead of taken from the platform, so both kinds of path are
        // tested on every system. It decides what ends the folder part: "/opt/a\b" is a file named
        // a\b for Posix, while Windows also cuts at a backslash and at a drive's colon.
        TPathStyle style;
        const char* told;
    } rows[] = {
        {"a POSIX path", "/usr/bin/mpv", TPathStyle::Posix, "Started mpv: -cache 1000 x"},
        {"a backslash is part of a POSIX name", "/opt/a\\b", TPathStyle::Posix, "Started a\\b: -cache 1000 x"},
        {"a Windows path", "C:\\mplayer\\mplayer.exe", TPathStyle::Windows, "Started mplayer.exe: -cache 1000 x"},
        {"a drive's own folder", "D:mplayer.exe", TPathStyle::Windows, "Started mplayer.exe: -cache 1000 x"},
        {"a forward slash on Windows", "C:/mp/mplayer.exe", TPathStyle::Windows, "Started mplayer.exe: -cache 1000 x"},
        {"a bare name", "mplayer", TPathStyle::Posix, "Started mplayer: -cache 1000 x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StartedNotice(row.player, "-cache 1000 x", row.style), row.told);
    }
}

TEST(MainBehaviour, PlayWithoutAVideoOrAPlayerStartsNothing)
{
    struct Row {
        const char* name;
        std::string video;
        std::string player;
    };
    const Row rows[] = {{"no video", "", kCasesPlayer}, {"no player", "/d/v.avi", ""}, {"neither", "", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TMainRig rig;
        rig.State.PlayerPath = row.player;
        // An earlier play's command line and mark are put in first; with the defaults the test
        // could not tell clearing them from not touching them.
        rig.State.CommandLine = "-cache 1000 \"/d/earlier.avi\"";
        rig.State.SubtitleDropped = true;
        rig.Edit1.Value = row.video;
        rig.Window.Button3Click();
        EXPECT_TRUE(rig.Launcher.Launches.empty());
        EXPECT_TRUE(rig.Edit3.Shown.empty());
        EXPECT_TRUE(rig.Edit3.Told.empty());
        // A play that starts nothing still clears both, so an old command line is not taken for
        // the current one.
        EXPECT_EQ(rig.State.CommandLine, "");
        EXPECT_FALSE(rig.State.SubtitleDropped);
    }
}

TEST(MainBehaviour, EnterPlaysTheMovieOrTheURLByItsBox)
{
    // The case table refers to a box by its index in this array, so the order here must match the
    // numbers in kEnterCases.
    const TMainEdit edits[] = {TMainEdit::Edit1, TMainEdit::Edit2, TMainEdit::Edit4, TMainEdit::Edit5};
    for (const TEnterCase& row : kEnterCases) {
        SCOPED_TRACE(row.name);
        TMainRig rig;
        // The movie and the URL are both filled in, so playing the wrong one shows as a wrong
        // launch and not as none.
        rig.Edit1.Value = "/d/v.avi";
        rig.Edit5.Value = "http://host/stream";
        rig.Window.EditKeyDown(edits[row.edit], row.enter ? TKey::Enter : TKey::Other);

        // Stays empty for a case that plays neither, so that a key other than Enter must launch
        // nothing.
        std::vector<TLaunch> expected;
        if (row.played == TPlayed::Movie)
            expected.push_back({kCasesPlayer, MovieArgs("/d/v.avi")});
        else if (row.played == TPlayed::Url)
            expected.push_back({kCasesPlayer, "-cache 1000 http://host/stream"});
        EXPECT_EQ(rig.Launcher.Launches, expected);
    }
}

TEST(MainBehaviour, URLPlayShowsItsCommandLineEvenWithoutAPlayer)
{
    struct Row {
        const char* name;
        std::string url;
        std::string player;
        std::int32_t cacheSize;
        bool starts;
        std::string shown;
    };
    const Row rows[] = {
        {"a URL", "http://host/a b", kCasesPlayer, 1000, true, "-cache 1000 http://host/a b"},
        {"the cache size goes along", "mms://host/s", kCasesPlayer, 8000, true, "-cache 8000 mms://host/s"},
        {"no player", "http://host/s", "", 1000, false, "-cache 1000 http://host/s"},
        {"no URL", "", kCasesPlayer, 1000, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TMainRig rig;
        rig.State.PlayerPath = row.player;
        rig.State.CacheSize = row.cacheSize;
        // Without a URL this earlier line must be replaced by an empty one. Without a player it is
        // replaced by the new URL's line, unlike the movie's Play, which leaves it empty then.
        rig.State.CommandLine = "-cache 1000 \"/d/earlier.avi\"";
        rig.Edit5.Value = row.url;
        rig.Window.Button6Click();

        EXPECT_EQ(rig.State.CommandLine, row.shown);
        EXPECT_EQ(rig.Launcher.Launches.size(), row.starts ? 1u : 0u);
        if (row.starts) {
            EXPECT_EQ(rig.Launcher.Launches[0], (TLaunch{row.player, row.shown}));
        }
        // Without a URL the box is not touched at all, which differs from being shown an empty
        // line.
        EXPECT_EQ(rig.Edit3.Shown, row.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.shown});
        // Only a player that was started is told of.
        EXPECT_EQ(rig.Edit3.Told,
                  row.starts ? std::vector<std::string>{kCasesStarted + row.shown} : std::vector<std::string>{});
    }
}

// Help over each row of a table for one player; where is what the message says of where the
// manual is.
template <std::size_t N>
void CheckHelp(const THelpCase (&rows)[N], const std::string& player, const std::string& where)
{
    for (const THelpCase& row : rows) {
        SCOPED_TRACE(row.name);
        TMainRig rig;
        rig.State.PlayerPath = player;
        // The three lists describe the desktop: which documents exist, which links have a program
        // to open them, and which openers fail once started.
        rig.Launcher.ExistingDocuments = {row.documents.begin(), row.documents.end()};
        rig.Launcher.OpenableLinks = {row.links.begin(), row.links.end()};
        rig.Launcher.FailingOpeners = {row.failing.begin(), row.failing.end()};
        // Leads an opener's failure back to the window, as Help needs in order to go on to the
        // next manual. Without it a row with a failing opener would stop at its first try.
        rig.Launcher.ReportFailuresTo([&rig](const TProgramFailure& failure) { rig.Window.ProgramFailed(failure); });
        rig.Window.Button5Click();

        // Documents first, then links, whatever order they were opened in; the expected lists have
        // to be written in that order.
        std::vector<std::string> opened = rig.Launcher.Documents;
        for (const std::string& link : rig.Launcher.Links)
            opened.push_back(link);
        EXPECT_EQ(opened, row.opened);
        // One message at most, however many ways were tried. The count is asserted because the
        // first message is read next.
        ASSERT_EQ(rig.MessageBoxes.Shown.size(), row.told ? 1u : 0u);
        if (row.told) {
            EXPECT_EQ(rig.MessageBoxes.Shown[0].Owner, TMessageOwner::MainWindow);
            EXPECT_EQ(rig.MessageBoxes.Shown[0].Caption, "kadrix");
            // Searches for a part of the message only, so the rest of its wording may change.
            EXPECT_NE(rig.MessageBoxes.Shown[0].Text.find(where), std::string::npos) << rig.MessageBoxes.Shown[0].Text;
        }
        // Help must open a manual without ever starting the player itself.
        EXPECT_TRUE(rig.Launcher.Launches.empty());
    }
}

// Where the user finds the manual: beside a Windows player, or in a Linux terminal, the command
// on a short line of its own so that no wrapping cuts it.
TEST(MainBehaviour, HelpOpensTheFirstManualThatCanShowOrSaysWhereToReadIt)
{
#ifdef _WIN32
    CheckHelp(kHelpCases, kCasesPlayer, "man_page.html in the folder of mplayer.exe");
#else
    // The line feed is part of the text looked for: it proves that the instruction begins a line
    // of its own.
    CheckHelp(kHelpCases, kCasesPlayer, "\nRead it in a terminal with: man mplayer");
#endif
}

TEST(MainBehaviour, HelpForMpvOpensMpvsManualOrSaysWhereToReadIt)
{
#ifdef _WIN32
    CheckHelp(kMpvHelpCases, kCasesMpv, "The mpv manual cannot be shown: there is no doc\\manual.pdf in the folder of mpv.exe");
#else
    CheckHelp(kMpvHelpCases, kCasesMpv, "The mpv manual cannot be shown on this desktop.\nRead it in a terminal with: man mpv");
#endif
}

// A player named mpv gets mpv's options from every way the main window plays, and mplayer's
// string never reaches it.
TEST(MainBehaviour, APlayerNamedMpvGetsMpvsOptionsFromEveryPlay)
{
    // May be empty when the system has no family to name. Then the option is left out altogether,
    // in the string and in the arguments, rather than passed without a value.
    const std::string family = SubtitleFontFamily();
    const std::string font = family.empty() ? "" : "--sub-font=\"" + family + "\" ";
    // The same option as a split argument: the quotes around the family belong to the string form
    // only.
    const std::vector<std::string> fontArgument =
        family.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--sub-font=" + family};
    // Puts the font argument, if there is one, between the options ahead of it and those after it,
    // so the rows need not know whether this machine has a font.
    const auto movieArgv = [&](std::vector<std::string> front, const std::vector<std::string>& back) {
        front.insert(front.end(), fontArgument.begin(), fontArgument.end());
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    struct Row {
        const char* name;
        // Fills in the fields and sets off one kind of play; the player is already set to mpv when
        // it is called.
        std::function<void(TMainRig&)> act;
        std::string shown;
        std::vector<std::string> argv;
    };
    const Row rows[] = {
        {"Play with every field",
         [](TMainRig& rig) {
             rig.Edit1.Value = "/films/a film.avi";
             rig.Edit2.Value = "/films/a film.srt";
             rig.Edit4.Value = "--speed=2";
             rig.CheckBox1.Value = rig.CheckBox2.Value = rig.CheckBox3.Value = true;
             rig.Window.Button3Click();
         },
         "--fs --ontop --deinterlace=yes --cache=yes --demuxer-max-bytes=1000KiB --speed=2 " + font
             + "--sub-codepage=cp1250 --sub-file=\"/films/a film.srt\" \"/films/a film.avi\"",
         movieArgv({"--fs", "--ontop", "--deinterlace=yes", "--cache=yes", "--demuxer-max-bytes=1000KiB", "--speed=2"},
                   {"--sub-codepage=cp1250", "--sub-file=/films/a film.srt", "/films/a film.avi"})},
        {"Enter in the video box, a negative cache",
         [](TMainRig& rig) {
             // A negative size drops both cache options, so this row's command line begins with
             // the font.
             rig.State.CacheSize = -1;
             rig.Edit1.Value = "/films/b.avi";
             rig.Window.EditKeyDown(TMainEdit::Edit1, TKey::Enter);
         },
         font + "--sub-codepage=cp1250 \"/films/b.avi\"", movieArgv({}, {"--sub-codepage=cp1250", "/films/b.avi"})},
        {"a dropped video",
         [](TMainRig& rig) { rig.Window.HandleDroppedFiles({"/films/c.mkv"}); },
         "--cache=yes --demuxer-max-bytes=1000KiB " + font + "--sub-codepage=cp1250 \"/films/c.mkv\"",
         movieArgv({"--cache=yes", "--demuxer-max-bytes=1000KiB"}, {"--sub-codepage=cp1250", "/films/c.mkv"})},
        {"the URL's Play",
         [](TMainRig& rig) {
             rig.State.CacheSize = 8000;
             rig.Edit5.Value = "http://host/a b";
             rig.Window.Button6Click();
         },
         "--cache=yes --demuxer-max-bytes=8000KiB http://host/a b",
         {"--cache=yes", "--demuxer-max-bytes=8000KiB", "http://host/a", "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TMainRig rig;
        // The player's path is the only thing that tells the window to use mpv's options; nothing
        // else is switched.
        rig.State.PlayerPath = kCasesMpv;
        row.act(rig);
        EXPECT_EQ(rig.Launcher.Launches, (std::vector<TLaunch>{{kCasesMpv, row.shown}}));
#ifndef _WIN32
        EXPECT_EQ(rig.Launcher.Argvs, std::vector<std::vector<std::string>>{row.argv});
#endif
        EXPECT_EQ(rig.Edit3.Shown, std::vector<std::string>{row.shown});
        EXPECT_EQ(rig.State.CommandLine, row.shown);
    }
}

// An opener's failure that comes after Help went on, or after another click, changes nothing.
TEST(MainBehaviour, AnOldOpenerFailureIsNotTakenForTheWayHelpIsOn)
{
    TMainRig rig;
    // The manual beside the player exists, so Help opens it on the first try and has nothing left
    // to wait for.
    rig.Launcher.ExistingDocuments = {kManualBesidePlayer};
    rig.Window.Button5Click();
    // Neither failure names the document Help has just opened: one is a link it did not use, the
    // other a manual in another folder. Taking either for its own would make Help open something
    // else or show a message.
    rig.Window.ProgramFailed({TProgramFailure::Opener, "man:mplayer", {}, 1, {}});
    rig.Window.ProgramFailed({TProgramFailure::Opener, "\"/elsewhere/man_page.html\"", {}, 1, {}});
    EXPECT_EQ(rig.Launcher.Documents, std::vector<std::string>{"\"" + kManualBesidePlayer + "\""});
    EXPECT_TRUE(rig.MessageBoxes.Shown.empty());
}

// A player that came to nothing is told of over the main window: which player, and why, or the
// last lines it printed, as a terminal would have shown them.
TEST(MainBehaviour, APlayerThatComesToNothingIsToldOf)
{
    const std::string player = kCasesPlayer;
    struct Row {
        const char* what;
        // In order: what failed, its name, why it could not start, its exit status and what it
        // printed. A reason is given only for a player that never started; otherwise the status
        // and the output make up the message.
        TProgramFailure failure;
        // Blank lines and blanks at a line's end are dropped, and at most eight lines are kept. Of
        // a line rewritten after carriage returns only the last version counts: "A: 0.1", "A: 0.2"
        // and then two blanks leave nothing, so that line is gone, and of the remaining ten, 1 to
        // 10, the message shows 3 to 10.
        std::string text;
    } rows[] = {
        {"not started", {TProgramFailure::Player, player, "there is no such file", 0, {}},
         "The player \"" + player + "\" could not be started: there is no such file."},
        {"ended at once, saying why",
         {TProgramFailure::Player, player, {}, 1, "MPlayer\n\nError parsing option on the command line: -x\n"},
         "The player \"" + player + "\" ended at once with status 1. What it printed last:\n\n"
         "MPlayer\nError parsing option on the command line: -x"},
        {"ended at once, silent", {TProgramFailure::Player, player, {}, 3, {}},
         "The player \"" + player + "\" ended at once with status 3. It printed nothing."},
        {"only the last lines, each as a terminal leaves it",
         {TProgramFailure::Player, player, {}, 1, "1\n2\n3\n4\n5\n6\n7\n8\n9 \r\nA: 0.1\rA: 0.2\r  \n10\t\n"},
         "The player \"" + player + "\" ended at once with status 1. What it printed last:\n\n"
         "3\n4\n5\n6\n7\n8\n9\n10"},
        {"a terminal's control sequences left out",
         {TProgramFailure::Player, player, {}, 1,
          "V:   3.1  78/ 78  1%  1%  0.0% 0 0 62% \x1b[J\rV:   3.1  79/ 79 \x1b[1;31mred\x1b[0m\x07\n"},
         "The player \"" + player + "\" ended at once with status 1. What it printed last:\n\n"
         "V:   3.1  79/ 79 red"},
        {"mpv's colours left out, as it writes to the terminal of a session of its own",
         {TProgramFailure::Player, player, {}, 2,
          "\x1b[0;31m[file] Cannot open file 'a.avi': No such file or directory\n\x1b[0m\x1b[0;31mFailed to "
          "open a.avi.\n\x1b[0m\x1b[0m\n\x1b[0m\x1b[0mExiting... (Errors when loading file)\n\x1b[0m"},
         "The player \"" + player + "\" ended at once with status 2. What it printed last:\n\n"
         "[file] Cannot open file 'a.avi': No such file or directory\nFailed to open a.avi.\n"
         "Exiting... (Errors when loading file)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TMainRig rig;
        rig.Window.ProgramFailed(row.failure);
        // Comparing the whole list also proves that one failure brings up exactly one message.
        EXPECT_EQ(rig.MessageBoxes.Shown,
                  (std::vector<TMessage>{{TMessageOwner::MainWindow, "kadrix", row.text, TMessageIcon::None}}));
        EXPECT_TRUE(rig.Launcher.Launches.empty());
    }
}

TEST(MainBehaviour, LoadFillsTheFieldOnlyWhenConfirmed)
{
    // The cancelled run comes with the same typed texts and folders, so it shows that a cancelled
    // dialog leaves all of them as they were.
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "cancelled");
        TMainRig rig;
        rig.Edit1.Value = kTypedVideo;
        rig.Edit2.Value = kTypedSubtitle;
        rig.OpenDialog1.InitialDir = "/films";
        rig.OpenDialog2.InitialDir = "/films";
        // With no answer set, the fake dialog counts as cancelled.
        if (confirmed)
            rig.FileDialogs.Answer = "/films/new/my film.avi";

        rig.Window.Button1Click();
        EXPECT_EQ(rig.Edit1.Value, confirmed ? "/films/new/my film.avi" : kTypedVideo);
        // The subtitle dialog starts beside the video just chosen.
        EXPECT_EQ(rig.OpenDialog2.InitialDir, confirmed ? "/films/new/my film.avi" : "/films");

        if (confirmed)
            rig.FileDialogs.Answer = "/films/new/my film.srt";
        rig.Window.Button2Click();
        EXPECT_EQ(rig.Edit2.Value, confirmed ? "/films/new/my film.srt" : kTypedSubtitle);

        // Both dialogs are asked in either run, the video's first; the filters below are matched
        // to them by that order.
        ASSERT_EQ(rig.FileDialogs.Asked.size(), 2u);
        EXPECT_NE(rig.FileDialogs.Asked[0].Filter.find("*.avi"), std::string::npos);
        EXPECT_NE(rig.FileDialogs.Asked[1].Filter.find("*.srt"), std::string::npos);
        // Each dialog must belong to the main window, known here by the address given to the rig.
        EXPECT_EQ(rig.FileDialogs.Owners, (std::vector<void*>{&gOwner, &gOwner}));
        // Loading plays nothing.
        EXPECT_TRUE(rig.Launcher.Launches.empty());
    }
}

TEST(MainBehaviour, SettingsShowsTheSettingsDialogOnceItIsSet)
{
    TMainRig rig;
    TFakeModalDialog settings;
    // The dialog is set only after the window is built, so a click before that must do nothing
    // instead of using a dialog that is not there.
    rig.Window.Button4Click();
    EXPECT_EQ(settings.Shown, 0);
    rig.Window.SetSettingsDialog(&settings);
    rig.Window.Button4Click();
    EXPECT_EQ(settings.Shown, 1);
}

TEST(MainBehaviour, StartFillsTheFieldsFromTheCommandLineOrTheRecentParameters)
{
    struct Row {
        const char* name;
        std::vector<std::string> given;
        // The film was already started before the window existed. The window must then not start
        // it a second time, but still show and announce its command line.
        bool played;
        // Only 1 restores the recent parameters; any other number, such as the 2 in the last row,
        // counts as off.
        std::int32_t saveRecent;
        std::string edit1, edit2, edit4, edit5;
        bool fullscreen;
        bool startsNow;
        bool showsCommandLine;
    };
    const Row rows[] = {
        {"a video given and played already", {"/d/v.avi"}, true, 1, "/d/v.avi", "", "", "", false, false, true},
        {"a video given, not yet played", {"/d/v.avi"}, false, 1, "/d/v.avi", "", "", "", false, true, true},
        {"a video and a subtitle given", {"/d/v.avi", "/d/s.srt"}, false, 0, "/d/v.avi", "/d/s.srt", "", "", false,
         true, true},
        {"nothing given: the recent parameters", {}, false, 1, "/r/v.avi", "/r/s.srt", "-speed 2", "http://r/u", true,
         false, false},
        {"nothing given, saving off: empty fields", {}, false, 0, "", "", "", "", false, false, false},
        {"nothing given, a hand-edited 2: empty fields", {}, false, 2, "", "", "", "", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TMainRig rig;
        rig.State.SaveRecent = row.saveRecent;
        rig.State.MovieDir = "/srv/movies";
        TEarlyStart early;
        early.Given = row.given;
        early.Played = row.played;
        // Given in every row, also where it must not be used: rows with a film or with saving off
        // have to leave these values out of the boxes. The numbers are the three switches, here
        // with only fullscreen on.
        early.Recent = {"/r/v.avi", "/r/s.srt", "-speed 2", "http://r/u", 1, 0, 0};
        // Messages that came up before there was a window to show them over; FormCreate has to
        // show them.
        early.Messages = {{TMessageOwner::MainWindow, "kadrix", "a warning", TMessageIcon::Warning}};
        // What the early start would have left in the state. FormCreate builds no new command line
        // for such a film, so this is the one that appears in the box.
        if (row.played)
            rig.State.CommandLine = MovieArgs("/d/v.avi");

        rig.Window.FormCreate(early);
        EXPECT_EQ(rig.MessageBoxes.Shown, early.Messages);
        // Both dialogs start in the movie folder, even when the video on the command line comes
        // from somewhere else.
        EXPECT_EQ(rig.OpenDialog1.InitialDir, "/srv/movies");
        EXPECT_EQ(rig.OpenDialog2.InitialDir, "/srv/movies");
        EXPECT_EQ(rig.Edit1.Value, row.edit1);
        EXPECT_EQ(rig.Edit2.Value, row.edit2);
        EXPECT_EQ(rig.Edit4.Value, row.edit4);
        EXPECT_EQ(rig.Edit5.Value, row.edit5);
        EXPECT_EQ(rig.CheckBox1.Value, row.fullscreen);
        EXPECT_EQ(rig.Launcher.Launches.size(), row.startsNow ? 1u : 0u);
        // A film shows its command line whether it was played before or is started now; restored
        // fields show none, because nothing was played.
        EXPECT_EQ(rig.Edit3.Shown,
                  row.showsCommandLine ? std::vector<std::string>{MovieArgs(row.edit1, row.edit2)}
                                       : std::vector<std::string>{});
        EXPECT_EQ(rig.Edit3.Told,
                  row.showsCommandLine ? std::vector<std::string>{kCasesStarted + MovieArgs(row.edit1, row.edit2)}
                                       : std::vector<std::string>{});
    }
}

TEST(MainBehaviour, TheSaveAtExitKeepsTheFieldsAsTheyStand)
{
    std::filesystem::path folder;
    // Tries random names until one is new: create_directory returns false for a folder that is
    // already there. So remove_all at the end can only delete what this test made.
    for (std::random_device random; folder.empty();) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("kadrix-main-behaviour-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate))
            folder = candidate;
    }
    const std::string iniPath = (folder / "kadrix.ini").string();
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the save.
    std::ofstream(iniPath).put('\n');

    TMainRig rig;
    rig.State.IniPath = iniPath;
    // Path and usability are set by hand because this window's state was not loaded from a file.
    rig.State.IniUsable = true;
    rig.State.SaveRecent = 1;
    // The byte E9 on its own is not valid UTF-8. It must come back as the same single byte, so the
    // path may not be converted on its way through the file.
    rig.Edit1.Value = "/m/caf\xE9.avi";
    rig.Edit2.Value = "/m/s.srt";
    rig.Edit4.Value = "-speed 2";
    rig.Edit5.Value = "http://host/s";
    rig.CheckBox2.Value = true;
    rig.CheckBox3.Value = true;
    rig.Window.FormDestroy();

    TAppState read;
    // Only the program's folder is given; loading has to find kadrix.ini in it and fill in the
    // path itself.
    read.ProgramDir = folder.string();
    TRecentParameters recent;
    TFakeMessageBoxes boxes;
    LoadIniFile(read, recent, boxes);
    // All that is needed has been read by now, so the folder goes before the checks and none of
    // them can leave it behind.
    std::filesystem::remove_all(folder);

    EXPECT_EQ(read.IniPath, iniPath);
    EXPECT_EQ(recent.Video, "/m/caf\xE9.avi");
    EXPECT_EQ(recent.Subtitle, "/m/s.srt");
    EXPECT_EQ(recent.Extra, "-speed 2");
    EXPECT_EQ(recent.Url, "http://host/s");
    // The switches are stored as numbers: the box never set is saved as 0, the two set ones as 1.
    EXPECT_EQ(recent.Fullscreen, 0);
    EXPECT_EQ(recent.OnTop, 1);
    EXPECT_EQ(recent.Deinterlace, 1);
}

} // namespace

struct TStartKeepsRow {
    const char* name;
    std::vector<std::string> given; // the command line's film; none: the fields are restored
    // A plain function pointer, so the lambdas in the table cannot capture anything and reach the
    // window only through the rig.
    void (*user)(TMainRig&);
    std::string lines5to11;
};

// A start with a film (a file manager's "Open with", `kadrix film.avi`) fills only the video and
// its subtitle: what it did not restore, and the user did not touch, is saved as remembered; what
// the user did is saved as the user left it.
TEST(MainBehaviour, AStartWithAFilmKeepsTheRememberedRest)
{
    // All rows begin with the same remembered file. A film replaces the remembered video and also
    // its subtitle, which becomes empty when none is given. The fullscreen 1 is kept although a
    // start with a film leaves that box clear, so the save cannot simply copy every box.
    const TStartKeepsRow rows[] = {
        {"a film, nothing touched", {"/m/film.avi"}, [](TMainRig&) {},
         "/m/film.avi\r\n\r\n-vo null\r\nhttp://h/live\r\n1\r\n0\r\n1\r\n"},
        {"a film and its subtitle, the parameters typed and a switch set", {"/m/film.avi", "/m/film.srt"},
         [](TMainRig& rig) {
             // Two touched fields are saved with their new values, while the URL and the other two
             // switches are still written as remembered.
             rig.Edit4.Value = "-speed 2";
             rig.CheckBox2.Value = true;
         },
         "/m/film.avi\r\n/m/film.srt\r\n-speed 2\r\nhttp://h/live\r\n1\r\n1\r\n1\r\n"},
        {"a film, the video then changed by hand", {"/m/film.avi"},
         [](TMainRig& rig) { rig.Edit1.Value = "/m/other.avi"; },
         "/m/other.avi\r\n\r\n-vo null\r\nhttp://h/live\r\n1\r\n0\r\n1\r\n"},
        {"restored, the URL emptied and a switch cleared", {},
         [](TMainRig& rig) {
             // An emptied box counts as the user's change here: the remembered URL must not come
             // back, and the cleared switch must be saved as 0.
             rig.Edit5.Value.clear();
             rig.CheckBox1.Value = false;
         },
         "/m/old.avi\r\n/m/old.srt\r\n-vo null\r\n\r\n0\r\n0\r\n1\r\n"},
    };
    for (const TStartKeepsRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has a folder of its own, so the file saved by one row is never read by the
        // next.
        std::filesystem::path folder;
        for (std::random_device random; folder.empty();) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("kadrix-main-behaviour-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                folder = candidate;
        }
        const std::string iniPath = (folder / "kadrix.ini").string();
        const std::string head = kCasesPlayer + "\r\n" + folder.string() + "\r\n1000\r\n1\r\n";
        // Written in binary mode, because text mode on Windows would turn each \r\n into \r\r\n.
        std::ofstream(iniPath, std::ios::binary)
            << head << "/m/old.avi\r\n/m/old.srt\r\n-vo null\r\nhttp://h/live\r\n1\r\n0\r\n1\r\n";
        TMainRig rig;
        rig.State.ProgramDir = folder.string();
        TEarlyStart early;
        TFakeMessageBoxes boxes;
        // Must come before FormCreate: it fills the state that the save at exit relies on, and
        // hands the remembered parameters to the start.
        LoadIniFile(rig.State, early.Recent, boxes);
        early.Given = row.given;
        // Marked as played so that FormCreate starts no player and the test is about the fields
        // alone.
        early.Played = true;

        rig.Window.FormCreate(early);
        // The change has to fall between the two calls: after the fields are filled in, and before
        // they are saved.
        row.user(rig);
        rig.Window.FormDestroy();

        std::string bytes;
        {
            // The block closes the stream before the folder is removed; Windows does not normally
            // delete a file that is still open.
            std::ifstream saved(iniPath, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(saved), {});
        }
        std::filesystem::remove_all(folder);
        // The whole file is compared, line ends included, so a lost, added or moved line fails as
        // well as a wrong value.
        EXPECT_EQ(bytes, head + row.lines5to11);
        EXPECT_EQ(rig.MessageBoxes.Shown.size(), 0u);
    }
}
