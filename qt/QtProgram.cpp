#include "qt/QtProgram.h"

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
    return {SettingsDialog->SettingsDialog(), SettingsWindow, PickerWindow};
}
