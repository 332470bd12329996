#pragma once

// A control sends its notifications to its parent, so every control of the main window sits on
// the window itself, where they all arrive; the group boxes and panels are only drawn under the
// controls they hold.
#include "core/MainWindow.h"
#include "win32/Win32Controls.h"
#include "win32/Win32Window.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

class Tmain final : public TWin32Window {
public:
    Tmain(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs, IMessageBoxes& messageBoxes);
    ~Tmain() override;

    TMainWindow& MainWindow() { return *Main; }
    // Run on WM_CLOSE, before the window is destroyed: the program saves there.
    std::function<void()> OnClose;
    // Run when Windows ends the session (a logout, a shutdown) with the window open: the process
    // is ended once the message is answered, so the program saves there.
    std::function<void()> OnSessionEnd;

    // One message of the loop, with Tab between the controls.
    void Dispatch(MSG& message);

    HWND Panel2 = nullptr, GroupBox1 = nullptr, GroupBox2 = nullptr, Panel1 = nullptr;
    HWND Label1 = nullptr, Label2 = nullptr, Label3 = nullptr;
    HWND Edit1 = nullptr, Edit2 = nullptr, Edit3 = nullptr, Edit4 = nullptr, Edit5 = nullptr;
    HWND Button1 = nullptr, Button2 = nullptr, Button3 = nullptr, Button4 = nullptr, Button5 = nullptr,
         Button6 = nullptr;
    HWND CheckBox1 = nullptr, CheckBox2 = nullptr, CheckBox3 = nullptr;

    // The video and subtitle dialogs' records, which the settings dialog points at a new folder.
    TOpenDialog OpenDialog1, OpenDialog2;

private:
    static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateControls();
    void DropFiles(HDROP drop);

    TWin32EditBox Edit1Box, Edit2Box, Edit4Box, Edit5Box;
    TWin32CheckBox CheckBox1Box, CheckBox2Box, CheckBox3Box;
    TWin32CommandLineBox Edit3Box;
    std::optional<TMainWindow> Main;
    ILauncher& Launcher;
    // What the launcher reported, waiting for the window's own message to take it up.
    std::mutex FailuresLock;
    std::deque<TProgramFailure> Failures;
};
