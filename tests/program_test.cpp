// Start-up and close as both programs run them, over windows that only record: the order of the
// steps, what the dialogs are wired to, and the one save at close.
#include "core/Program.h"
#include "tests/FakeControls.h"
#include "tests/SpinRuleCases.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using TSteps = std::vector<std::string>;

// Only the addresses of these two are used, as distinct owners for the main window and the
// settings dialog. Their values are never read.
int gMainOwner;
int gSettingsOwner;

// Only a started player matters here, and when it started.
struct TStepLauncher final : ILauncher {
    // Launcher, message boxes and windows write to one shared list, and that is what makes the
    // order between them visible. The list must outlive all three.
    explicit TStepLauncher(TSteps& steps) : Steps(steps) {}
    void StartProgram(const std::string&, const std::string&, const std::vector<std::string>& arguments) override
    {
        // The video is the last argument of a movie's argv, so this names the film whatever
        // options come before it. An empty argument list would break back().
        Steps.push_back("play " + arguments.back());
    }
    void OpenDocument(const std::string&) override {}
    void OpenLink(const std::string&) override {}
    bool DocumentExists(const std::string&) override { return false; }
    bool CanOpenLink(const std::string&) override { return false; }
    TSteps& Steps;
};

// Returns at once, as if the user had answered, so a start with messages runs through without
// waiting.
struct TStepMessageBoxes final : IMessageBoxes {
    explicit TStepMessageBoxes(TSteps& steps) : Steps(steps) {}
    void Show(const TMessage& message) override { Steps.push_back("message " + message.Text); }
    TSteps& Steps;
};

// A front end's windows as behaviour over recording controls. The loop's first round comes when
// the test says so.
struct TStepWindows final : IProgramWindows {
    TStepWindows(TAppState& state, ILauncher& launcher, IMessageBoxes& messageBoxes, TSteps& steps)
        : State(state), Launcher(launcher), MessageBoxes(messageBoxes), Steps(steps)
    {
    }

    // Keeps the close callback for the test to call later, in place of a user closing the window.
    // The window is built over this struct's own controls, which are declared before it and so
    // outlive it.
    TMainWindow& MakeMainWindow(std::function<void()> close) override
    {
        Steps.push_back("main window made");
        Close = std::move(close);
        Main.emplace(State, Launcher, FileDialogs, MessageBoxes,
                     TMainControls{Edit1, Edit2, Edit4, Edit5, CheckBox1, CheckBox2, CheckBox3, Edit3, OpenDialog1,
                                   OpenDialog2},
                     &gMainOwner);
        return *Main;
    }
    void ShowMainWindow() override { Steps.push_back("main window shown"); }
    // Stores the step without running it. The test can then look at the program between the
    // window's showing and the loop's first round, when the dialogs do not exist yet.
    void WhenShown(std::function<void()> next) override
    {
        Steps.push_back("first round asked for");
        FirstRound = std::move(next);
    }
    // The callback goes into the settings dialog, whose OK calls it with the new movie folder;
    // that is how the main window's open dialogs learn of it.
    TProgramDialogs MakeDialogs(std::function<void(const std::string& movieDir)> pointMainDialogs) override
    {
        Steps.push_back("dialogs made");
        Settings.emplace(State, FileDialogs, std::move(pointMainDialogs),
                         TSettingsControls{PlayerField, MovieFolderField, CacheField, SaveRecentBox, PlayerDialog},
                         &gSettingsOwner);
        return {*Settings, SettingsWindow, Picker};
    }

    TAppState& State;
    ILauncher& Launcher;
    IMessageBoxes& MessageBoxes;
    TSteps& Steps;
    TFakeFileDialogs FileDialogs;

    TFakeEditBox Edit1, Edit2, Edit4, Edit5;
    TFakeCheckBox CheckBox1, CheckBox2, CheckBox3;
    TFakeCommandLineBox Edit3;
    TOpenDialog OpenDialog1, OpenDialog2;
    // Empty until the program asks for the window, so a test can tell whether it was made. The
    // same goes for Settings below.
    std::optional<TMainWindow> Main;
    std::function<void()> Close;
    std::function<void()> FirstRound;

    TFakeEditBox PlayerField, MovieFolderField;
    TFakeSpinEdit CacheField{kCacheRange};
    TFakeCheckBox SaveRecentBox;
    TOpenDialog PlayerDialog;
    std::optional<TSettingsDialog> Settings;
    TFakeModalDialog SettingsWindow;
    TFakeModalDialog Picker;
};

// A program folder of its own, with the player and the settings file beside the program.
struct TProgramFolder {
    TProgramFolder()
    {
        // create_directory returns false when the folder is already there, and the loop then draws
        // another number, so two test runs never share a folder. Other failures throw.
        for (std::random_device random; Path.empty();) {
            const auto candidate = std::filesystem::temp_directory_path() / ("kadrix-program-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                Path = candidate;
        }
        // An empty file is enough: the player is looked for at start but never run, as the
        // launcher only records.
        WriteBytes(Path / "mplayer", "");
        std::filesystem::create_directory(Path / "new films");
    }
    ~TProgramFolder()
    {
        // The overload with an error code does not throw, which a destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    std::string In(const char* name) const { return (Path / name).string(); }

    std::filesystem::path Path;
};

TEST(Program, StartsInItsOrderWiresTheDialogsAndSavesOnceAtClose)
{
    const TProgramFolder folder;
    const std::string player = folder.In("mplayer");
    const std::string video = folder.In("a film.avi");
    // Four lines: player, movie folder, cache size, and 1 to keep the main window's fields. The
    // lines for the fields themselves are absent, and the start must accept that.
    const std::string quiet = player + "\r\n" + folder.Path.string() + "\r\n1000\r\n1\r\n";
    const std::string noPlayer = folder.In("no player") + "\r\n" + folder.Path.string() + "\r\n1000\r\n1\r\n";
    const std::string kNoPlayer = "message Couldn't locate mplayer. Please specify correct path on settings tab.";
    struct Row {
        const char* name;
        std::string ini;
        std::vector<std::string> arguments;
        TSteps steps;
    };
    // The order depends on whether there is something to say. With nothing to report the video
    // starts before any window is made; a message needs the window to stand over, so there the
    // window comes first, then the message, then the video.
    const Row rows[] = {
        {"a video plays before any window",
         quiet,
         {video},
         {"play " + video, "main window made", "main window shown", "first round asked for"}},
        {"a message comes over the window, and the video after it",
         noPlayer,
         {video},
         {"main window made", kNoPlayer, "play " + video, "main window shown", "first round asked for"}},
        {"nothing given", quiet, {}, {"main window made", "main window shown", "first round asked for"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows use one folder, and the row before has left its own text in this file, so it is
        // written anew each time.
        WriteBytes(folder.Path / "kadrix.ini", row.ini);
        TSteps steps;
        TAppState state;
        TStepLauncher launcher(steps);
        TStepMessageBoxes boxes(steps);
        TStepWindows windows(state, launcher, boxes, steps);
        // Declared last, so it goes first: the windows, boxes and launcher it works with are still
        // there when it is destroyed.
        TProgram program(windows);

        // No file named kadrix is created. The path tells the program its folder, where it finds
        // kadrix.ini.
        program.Start(state, folder.In("kadrix"), row.arguments, launcher);
        EXPECT_EQ(steps, row.steps);
        // Must stop the test here: the lines below call through these, and an empty function would
        // throw.
        ASSERT_TRUE(windows.Main && windows.Close && windows.FirstRound);
        EXPECT_EQ(windows.OpenDialog1.InitialDir, folder.Path.string());

        // Until the dialogs are made, Settings does nothing.
        windows.Main->Button4Click();
        EXPECT_EQ(windows.SettingsWindow.Shown, 0);
        // Forgets the start, so that the last check of the row sees just what came after it.
        steps.clear();
        windows.FirstRound();
        EXPECT_EQ(steps, TSteps{"dialogs made"});
        ASSERT_TRUE(windows.Settings);

        windows.Main->Button4Click();
        EXPECT_EQ(windows.SettingsWindow.Shown, 1);
        windows.Settings->Button2Click();
        EXPECT_EQ(windows.Picker.Shown, 1);
        // Activation comes before the folder is typed. The test never fills in the player or the
        // cache size, yet both must still be in the file after OK.
        windows.Settings->FormActivate();
        windows.MovieFolderField.Value = folder.In("new films");
        windows.Settings->OKBtnClick();
        EXPECT_EQ(windows.OpenDialog1.InitialDir, folder.In("new films"));
        EXPECT_EQ(windows.OpenDialog2.InitialDir, folder.In("new films"));

        windows.Edit1.Value = "/m/at close.avi";
        windows.Edit2.Value = "/m/at close.srt";
        windows.Edit4.Value = "-speed 2";
        windows.Edit5.Value = "http://host/s";
        windows.CheckBox2.Value = true;
        windows.Close();
        // Eleven lines: the four settings with the new folder, the four texts, then the three
        // check boxes, of which just the second was set, so 0, 1, 0.
        EXPECT_EQ(ReadBytes(folder.Path / "kadrix.ini"),
                  (row.ini == quiet ? player : folder.In("no player")) + "\r\n" + folder.In("new films") +
                      "\r\n1000\r\n1\r\n/m/at close.avi\r\n/m/at close.srt\r\n-speed 2\r\nhttp://host/s\r\n0\r\n1\r\n0\r\n");

        // The loop's end after a close saves nothing more.
        WriteBytes(folder.Path / "kadrix.ini", "left alone");
        // Both ways to a close are tried, the window's and the program's. The marker text in the
        // file would show a second write even if it wrote the same settings.
        windows.Close();
        program.Close();
        EXPECT_EQ(ReadBytes(folder.Path / "kadrix.ini"), "left alone");
        EXPECT_EQ(steps, TSteps{"dialogs made"}) << "nothing played or said at close";
    }
}

// Ends that are no close: a signal or a lost display (End) saves once, as a close would, and shows
// no box, as nobody is left to answer it; the session manager's save before a logout that may yet
// be called off (SaveForSession) saves now and leaves the close its own save.
TEST(Program, TheSessionsEndSavesOnceAndAsksNothing)
{
    const TProgramFolder folder;
    const std::string head = folder.In("mplayer") + "\r\n" + folder.Path.string() + "\r\n1000\r\n1\r\n";
    const std::string ini = folder.In("kadrix.ini");
    // The file after a save with only the video filled in: three empty lines for the other texts
    // and three zeros for the check boxes.
    const auto saved = [&](const char* video) {
        return head + video + "\r\n\r\n\r\n\r\n0\r\n0\r\n0\r\n";
    };
    TSteps steps;
    TAppState state;
    TStepLauncher launcher(steps);
    TStepMessageBoxes boxes(steps);

    {
        WriteBytes(ini, head);
        TStepWindows windows(state, launcher, boxes, steps);
        TProgram program(windows);
        program.Start(state, folder.In("kadrix"), {}, launcher);
        windows.Edit1.Value = "/m/asked.avi";
        // Saves without using up the one save: the close below must still replace asked.avi with
        // closed.avi.
        program.SaveForSession();
        EXPECT_EQ(ReadBytes(ini), saved("/m/asked.avi"));
        windows.Edit1.Value = "/m/closed.avi";
        windows.Close();
        EXPECT_EQ(ReadBytes(ini), saved("/m/closed.avi"));
    }
    {
        WriteBytes(ini, head);
        TStepWindows windows(state, launcher, boxes, steps);
        TProgram program(windows);
        program.Start(state, folder.In("kadrix"), {}, launcher);
        windows.Edit1.Value = "/m/ended.avi";
        // Here the save is used up. The changed field, a second End and a close must all leave
        // ended.avi in the file.
        program.End();
        EXPECT_EQ(ReadBytes(ini), saved("/m/ended.avi"));
        windows.Edit1.Value = "/m/after.avi";
        program.End();
        windows.Close();
        EXPECT_EQ(ReadBytes(ini), saved("/m/ended.avi")) << "saved twice";
    }
    {
        // What could not be kept (a folder took the file's place) goes to standard error only.
        WriteBytes(ini, head);
        TStepWindows windows(state, launcher, boxes, steps);
        TProgram program(windows);
        program.Start(state, folder.In("kadrix"), {}, launcher);
        // Done after the start, which still has to read the real file. A folder of the same name
        // then makes the save fail without any change of access rights.
        std::filesystem::remove(ini);
        std::filesystem::create_directory(ini);
        windows.Edit1.Value = "/m/lost.avi";
        steps.clear();
        // Capturing must begin before End and is read right after it, so the text holds what End
        // printed and nothing else.
        testing::internal::CaptureStderr();
        program.End();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(steps, TSteps{}) << "a box at the session's end";
        EXPECT_EQ(printed, "kadrix: Your changes were not saved to " + ini + ":\nit is not a file.\n");
        std::filesystem::remove(ini);
    }
}

} // namespace
