#pragma once

// The Win32 windows as the program makes them, and its message loop.
#include "core/Program.h"
#include "win32/Unit1.h"
#include "win32/Unit2.h"
#include "win32/Unit3.h"
#include "win32/Win32Dialogs.h"

#include <windows.h>

#include <optional>

class TWin32ProgramWindows final : public IProgramWindows {
public:
    // show is how WinMain was asked to show the main window.
    TWin32ProgramWindows(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
                         TWin32MessageBoxes& messageBoxes, int show);

    TMainWindow& MakeMainWindow(std::function<void()> close) override;
    void ShowMainWindow() override;
    void WhenShown(std::function<void()> next) override;
    TProgramDialogs MakeDialogs(std::function<void(const std::string& movieDir)> pointMainDialogs) override;

    // Until the main window is gone.
    void RunMessageLoop();
    // What the main window runs when the session ends under it; set before it is made.
    std::function<void()> SessionEnd;

    // Each none until it is made.
    Tmain* MainWindow() { return Main ? &*Main : nullptr; }
    Tsettings* SettingsDialog() { return Settings ? &*Settings : nullptr; }

private:
    TAppState& State;
    ILauncher& Launcher;
    IFileDialogs& FileDialogs;
    TWin32MessageBoxes& MessageBoxes;
    int Show;
    // The picker goes first, then the settings dialog, then the main window they are shown over.
    std::optional<Tmain> Main;
    std::optional<Tsettings> Settings;
    std::optional<Tsetdir> Picker;
};
