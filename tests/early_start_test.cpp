// Start-up in two halves, the player started before any window exists, must leave everything
// exactly as a start that does it all once the window is there.
#include "core/Startup.h"
#include "tests/WindowTestKit.h"

#include <QApplication>
#include <QDir>

#include <map>

#include <gtest/gtest.h>

namespace {

// Remembers, for each launch, whether a main window existed yet.
struct TTimedLauncher final : ILauncher {
    // Notes the launch and, at that very moment, whether a main window is among the widgets. Both
    // vectors grow by one on each call, so entry i of each tells of the same launch; the third
    // argument is not kept.
    void StartProgram(const std::string& target, const std::string& parameters,
                      const std::vector<std::string>&) override
    {
        Launches.push_back({target, parameters});
        bool window = false;
        // qobject_cast gives null for top-level widgets of another class, so a message box or
        // dialog that is open does not count as the main window.
        for (QWidget* widget : QApplication::topLevelWidgets())
            window = window || qobject_cast<Tmain*>(widget);
        WindowExisted.push_back(window);
    }
    void OpenDocument(const std::string&) override {}
    void OpenLink(const std::string&) override {}
    bool DocumentExists(const std::string&) override { return false; }
    bool CanOpenLink(const std::string&) override { return false; }
    // The videos the test names stand for files that are there.
    bool VideoExists(const std::string&) override { return true; }
    std::vector<TLaunch> Launches;
    std::vector<bool> WindowExisted;
};

// All that one start and exit leave behind, gathered so that two runs can be compared member by
// member.
struct TOutcome {
    std::vector<TLaunch> Launches;
    std::vector<TMessage> Messages;
    std::vector<std::string> Fields;
    std::vector<bool> Boxes;
    TAppState State;
    std::string SavedIni;
};

std::string Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

std::string Text(const QLineEdit* edit)
{
    return QFile::encodeName(edit->text()).toStdString();
}

// One start and exit, either in two halves or all at once, in the given program folder; the
// exit is the user closing the main window.
TOutcome StartAndExit(const QDir& programDir, const std::vector<std::string>& arguments, bool twoHalves,
             TTimedLauncher& launcher)
{
    // Declared before the windows that are handed its State, so it outlives them and can be
    // returned once they are gone.
    TOutcome outcome;
    TConfigHome config;
    TAnsweringFileDialogs dialogs;
    TRecordingMessageBoxes boxes;
    const std::string executable = QFile::encodeName(programDir.filePath(QStringLiteral("kadrix"))).toStdString();
    {
        // The inner block destroys the program and its windows before the settings file is read
        // back below.
        TQtProgramWindows windows(outcome.State, launcher, dialogs, boxes);
        TProgram program(windows);
        // Called in both modes, with twoHalves deciding whether the player may be started here.
        // The result has to be passed on to StartWindows, which finishes the start.
        const TEarlyStart early = StartBeforeWindows(outcome.State, executable, arguments, launcher, twoHalves);
        if (twoHalves) {
            EXPECT_EQ(early.Played, !launcher.Launches.empty());
        }
        program.StartWindows(early);
        Tmain* window = windows.Main();
        // Fields, boxes, launches and messages are copied before the close, so they show what the
        // start left; only SavedIni and State can also show what the exit did.
        outcome.Fields = {Text(window->Edit1), Text(window->Edit2), Text(window->Edit3),
                          Text(window->Edit4), Text(window->Edit5)};
        outcome.Boxes = {window->CheckBox1->isChecked(), window->CheckBox2->isChecked(),
                         window->CheckBox3->isChecked()};
        outcome.Launches = launcher.Launches;
        outcome.Messages = boxes.Shown;
        window->close();
    }
    outcome.SavedIni = Bytes(QFile::decodeName(outcome.State.IniPath.c_str()));
    return outcome;
}

void ExpectSameState(const TAppState& a, const TAppState& b)
{
    EXPECT_EQ(a.VideoFile, b.VideoFile);
    EXPECT_EQ(a.SubtitleFile, b.SubtitleFile);
    EXPECT_EQ(a.PlayerPath, b.PlayerPath);
    EXPECT_EQ(a.CommandLine, b.CommandLine);
    EXPECT_EQ(a.ProgramDir, b.ProgramDir);
    EXPECT_EQ(a.MovieDir, b.MovieDir);
    EXPECT_EQ(a.IniUsable, b.IniUsable);
    EXPECT_EQ(a.SubtitleDropped, b.SubtitleDropped);
    EXPECT_EQ(a.SaveRecent, b.SaveRecent);
    EXPECT_EQ(a.CacheSize, b.CacheSize);
}

TEST(EarlyStart, TwoHalvesLeaveWhatOneStartLeaves)
{
    enum Ini { Good, MissingPlayer, MissingFolder, Improper, NoFile, Remembering };
    struct Row {
        const char* name;
        Ini ini;
        std::vector<std::string> arguments;
        // Whether a launch is expected before the main window exists. It is false where a message
        // must come first, and has no effect where nothing is launched.
        bool playsEarly;
    } rows[] = {
        {"one video", Good, {"my film.avi"}, true},
        {"video and subtitle", Good, {"/m/a film.avi", "/m/a film.srt"}, true},
        {"empty arguments skipped", Good, {"", "v.avi", "", "s.srt"}, true},
        {"player path warning first", MissingPlayer, {"v.avi"}, false},
        {"movie folder warning first", MissingFolder, {"v.avi", "s.srt"}, false},
        {"improper values first", Improper, {"v.avi"}, false},
        {"no settings file yet", NoFile, {"v.avi"}, true},
        {"remembered fields, no video", Remembering, {}, false},
        {"remembered fields give way to a video", Remembering, {"v.avi"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both runs of a row share this folder, so the paths in their states, messages and saved
        // files can be equal; a folder for each run would make them differ.
        QTemporaryDir folder;
        const QDir dir(folder.path());
        const std::string player = QFile::encodeName(dir.filePath(QStringLiteral("mplayer"))).toStdString();
        // Leaves an empty file, enough for a player path that must name something existing.
        QFile(dir.filePath(QStringLiteral("mplayer"))).open(QIODevice::WriteOnly);
        const std::string home = QFile::encodeName(dir.path()).toStdString();
        // One value a line, ended by \r\n: player, movie folder, cache size, then the flag for
        // remembering, which only the last entry sets to 1 and follows with seven remembered
        // values. NoFile has no entry, so write must return before it looks one up.
        const std::map<Ini, std::string> inis = {
            {Good, player + "\r\n" + home + "\r\n2000\r\n0\r\n"},
            {MissingPlayer, home + "/gone\r\n" + home + "\r\n2000\r\n0\r\n"},
            {MissingFolder, player + "\r\n" + home + "/gone\r\n2000\r\n0\r\n"},
            {Improper, player + "\r\n" + home + "\r\nabc\r\n0\r\n"},
            {Remembering, player + "\r\n" + home + "\r\n1000\r\n1\r\nr.avi\r\nr.srt\r\n-fs\r\nhttp://h/s\r\n1\r\n0\r\n1\r\n"},
        };
        // Puts the folder back to the row's starting point. The exit of a run can save kadrix.ini,
        // so without a second call the early run would start from what the late one left.
        const auto write = [&] {
            QFile::remove(dir.filePath(QStringLiteral("kadrix.ini")));
            if (row.ini == NoFile)
                return;
            QFile file(dir.filePath(QStringLiteral("kadrix.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(inis.at(row.ini).c_str());
        };

        write();
        TTimedLauncher lateLauncher;
        const TOutcome late = StartAndExit(dir, row.arguments, false, lateLauncher);
        write();
        TTimedLauncher earlyLauncher;
        const TOutcome early = StartAndExit(dir, row.arguments, true, earlyLauncher);

        EXPECT_EQ(early.Launches, late.Launches);
        EXPECT_EQ(early.Messages, late.Messages);
        EXPECT_EQ(early.Fields, late.Fields);
        EXPECT_EQ(early.Boxes, late.Boxes);
        ExpectSameState(early.State, late.State);
        EXPECT_EQ(early.SavedIni, late.SavedIni);

        // Only whether anything is left after GivenArguments matters here, so the folder "/" is
        // arbitrary. A row without arguments expects 0 launches, even with a remembered video.
        const bool video = !GivenArguments(row.arguments, "/").empty();
        EXPECT_EQ(late.Launches.size(), video ? 1u : 0u);
        // Before any window only when nothing had to be said first.
        EXPECT_EQ(earlyLauncher.WindowExisted, std::vector<bool>(early.Launches.size(), !row.playsEarly));
        EXPECT_EQ(lateLauncher.WindowExisted, std::vector<bool>(late.Launches.size(), true));
    }
}

} // namespace
