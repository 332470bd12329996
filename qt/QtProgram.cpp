#include "qt/QtProgram.h"

#include "qt/Idle.h"

#include <QTimer>

#include <utility>

TQtProgramWindows::TQtProgramWindows(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
                                     IWindowMessageBoxes& messageBoxes)
    : State(state)
    , Launcher(launcher)
    , FileDialogs(fileDialogs)
    , MessageBoxes(messageBoxes)
{
}

TQtProgramWindows::~TQtProgramWindows() = default;

TMainWindow& TQtProgramWindows::MakeMainWindow(std::function<void()> close)
{
    MainWindow = std::make_unique<Tmain>(State, Launcher, FileDialogs, MessageBoxes);
    MainWindow->OnClose = std::move(close);
    MessageBoxes.SetMainWindow(MainWindow.get());
    return MainWindow->MainWindow();
}

void TQtProgramWindows::ShowMainWindow()
{
    MainWindow->show();
}

void TQtProgramWindows::WhenShown(std::function<void()> next)
{
    // A timer of 0 fires in the loop's first round: the window is on its way to the screen by
    // then, and no click can have reached it yet.
    QTimer::singleShot(0, MainWindow.get(), std::move(next));
}

TProgramDialogs TQtProgramWindows::MakeDialogs(std::function<void(const std::string& movieDir)> pointMainDialogs)
{
    SettingsDialog = new Tsettings(State, FileDialogs, std::move(pointMainDialogs), MainWindow.get());
    FolderPicker = new Tsetdir(*SettingsDialog, MainWindow.get());
    SettingsWindow.Dialog = SettingsDialog;
    PickerWindow.Dialog = FolderPicker;
    PrepareFirstClicks();
    return {SettingsDialog->SettingsDialog(), SettingsWindow, PickerWindow};
}

void TQtProgramWindows::PrepareFirstClicks()
{
    // Making a file dialog and showing a window for the first time take tens of milliseconds
    // each; done now, once the main window is up, the first Load, Settings and Select clicks
    // come up as quickly as later ones.
    Tmain* main = MainWindow.get();
    Tsettings* settings = SettingsDialog;
    Tsetdir* picker = FolderPicker;
    IFileDialogs& files = FileDialogs;
    RunWhenIdle(main, {
        [&files, main] { files.Prepare(main->OpenDialog1, main); },
        [settings] { DrawOffScreen(*settings); },
        [&files, settings] { files.Prepare(settings->OpenDialog1, settings); },
        [picker] { DrawOffScreen(*picker); },
        [&files, main] { files.Prepare(main->OpenDialog2, main); },
    });
}
