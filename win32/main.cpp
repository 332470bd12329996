// kadrix.exe: the program's start, its message loop, and its close on WM_CLOSE.
#include "core/Launcher.h"
#include "core/Program.h"
#include "os/Os.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32Program.h"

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
    TWin32MessageBoxes messageBoxes;
    TWin32FileDialogs fileDialogs;
    TWin32ProgramWindows windows(state, launcher, fileDialogs, messageBoxes, show);
    TProgram program(windows);
    program.Start(state, ExecutablePath(), arguments, launcher);
    windows.RunMessageLoop();
    return 0;
}
