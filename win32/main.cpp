// kadrix.exe: start-up, then the main window, the settings dialog, the folder picker and the
// message loop.
#include "core/Launcher.h"
#include "core/Startup.h"
#include "os/Os.h"
#include "win32/Unit1.h"
#include "win32/Unit2.h"
#include "win32/Unit3.h"
#include "win32/Win32Dialogs.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show)
{
    // The arguments as the ANSI code page's bytes, split the way the C runtime splits them.
    const std::vector<std::string> arguments(__argv + 1, __argv + __argc);
    TAppState state;
    TOsLauncher launcher;
    const TEarlyStart start = StartBeforeWindows(state, ExecutablePath(), arguments, launcher, true);

    TWin32MessageBoxes messageBoxes;
    TWin32FileDialogs fileDialogs;
    Tmain main(state, launcher, fileDialogs, messageBoxes);
    messageBoxes.MainWindow = main.Handle();
    ShowWindow(main.Handle(), show);
    // Drawn before anything else is made or asked.
    UpdateWindow(main.Handle());
    main.Behaviour().FormCreate(start);

    // Made once, hidden, after the main window, whose Settings button shows it over itself.
    Tsettings settings(state, fileDialogs, [&main](const std::string& movieDir) {
        main.OpenDialog1.InitialDir = movieDir;
        main.OpenDialog2.InitialDir = movieDir;
    }, main.Handle());
    main.Behaviour().SetSettingsDialog(&settings);
    // The movie folder picker last; its OK writes into the settings dialog's folder field.
    Tsetdir setdir(settings.Edit2Box, settings.Handle());
    settings.SetPicker(&setdir);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        main.Dispatch(message);
    return 0;
}
