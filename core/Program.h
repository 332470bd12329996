#pragma once

#include "core/AppState.h"
#include "core/Controls.h"
#include "core/Launcher.h"
#include "core/MainWindow.h"
#include "core/SettingsDialog.h"
#include "core/Startup.h"

#include <functional>
#include <string>
#include <vector>

// The settings dialog and its movie folder picker as a front end made them: what the dialog
// does, the dialog as Settings shows it, and the picker as the dialog's second Select shows it.
struct TProgramDialogs {
    TSettingsDialog& Settings;
    IModalDialog& SettingsWindow;
    IModalDialog& Picker;
};

// The windows of one front end. TProgram makes them through this, in its own order, so that
// both programs start and close alike and only the drawing differs.
class IProgramWindows {
public:
    virtual ~IProgramWindows() = default;

    // The main window, made. From now on the messages that belong to it are shown over it.
    // close is to run when the user closes it, while every window still stands. A front end
    // whose window is drawn at once (Win32) shows it here, so that start-up's messages come
    // over it; otherwise they come before it.
    virtual TMainWindow& MakeMainWindow(std::function<void()> close) = 0;
    // Puts the main window on its way to the screen, unless MakeMainWindow already did.
    virtual void ShowMainWindow() = 0;
    // Runs next once the main window is on its way to the screen, before any click can reach
    // it; where the toolkit draws it later, in the message loop's first round.
    virtual void WhenShown(std::function<void()> next) = 0;
    // The settings dialog, hidden, over the main window, and the picker, hidden, over the
    // dialog. The dialog's OK hands the movie folder it stored to pointMainDialogs.
    virtual TProgramDialogs MakeDialogs(std::function<void(const std::string& movieDir)> pointMainDialogs) = 0;
};

// Start-up and close, the same for every front end.
class TProgram {
public:
    explicit TProgram(IProgramWindows& windows);
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // All of start-up in one go, for a program that has its windows at hand: the settings are
    // read and a video given is played before any window is made, as that is most of what a
    // user waits for.
    void Start(TAppState& state, const std::string& executablePath, const std::vector<std::string>& arguments,
               ILauncher& launcher);
    // The windows' part of start-up, going on from what StartBeforeWindows found. The dialogs
    // are seldom needed at once, so the main window does not wait for them.
    void StartWindows(const TEarlyStart& early);
    // The fields are saved as they stand while the window still holds them; the window may be
    // closed more than once on the way out (a close, then the end of the loop), and is saved once.
    void Close();
    // The session ends with no close (a signal, a logout, the display gone): the save a close
    // makes, once, but what could not be kept goes to standard error, as nobody is left to
    // answer a box.
    void End();
    // Asked to save before a logout that may yet be called off: saved now, and again at the close.
    void SaveForSession();

private:
    void MakeDialogs();

    IProgramWindows& Windows;
    TMainWindow* Main = nullptr;
    bool Closed = false;
};
