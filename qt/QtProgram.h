#pragma once

#include "core/Program.h"
#include "qt/FileDialog.h"
#include "qt/QtControls.h"
#include "qt/QtMessageBoxes.h"
#include "qt/Unit1.h"
#include "qt/Unit2.h"
#include "qt/Unit3.h"

#include <memory>

// The Qt windows as the program makes them. The dialogs are the main window's children, so
// they go with it, and it goes with this.
class TQtProgramWindows final : public IProgramWindows {
public:
    TQtProgramWindows(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
                      IWindowMessageBoxes& messageBoxes);
    ~TQtProgramWindows() override;
    TQtProgramWindows(const TQtProgramWindows&) = delete;
    TQtProgramWindows& operator=(const TQtProgramWindows&) = delete;

    TMainWindow& MakeMainWindow(std::function<void()> close) override;
    void ShowMainWindow() override;
    void WhenShown(std::function<void()> next) override;
    TProgramDialogs MakeDialogs(std::function<void(const std::string& movieDir)> pointMainDialogs) override;

    // Each none until it is made.
    Tmain* Main() const { return MainWindow.get(); }
    Tsettings* Settings() const { return SettingsDialog; }
    Tsetdir* Picker() const { return FolderPicker; }

private:
    TAppState& State;
    ILauncher& Launcher;
    IFileDialogs& FileDialogs;
    IWindowMessageBoxes& MessageBoxes;
    std::unique_ptr<Tmain> MainWindow;
    Tsettings* SettingsDialog = nullptr;
    Tsetdir* FolderPicker = nullptr;
    TQtModalDialog SettingsWindow;
    TQtModalDialog PickerWindow;
};
