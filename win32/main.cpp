// kadrix.exe: the program's start, its message loop, and its close on WM_CLOSE or the session's end.
#include "core/CommandLine.h"
#include "core/Launcher.h"
#include "core/Program.h"
#include "core/Startup.h"
#include "os/Os.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32Program.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// kadrix.exe has no console of its own. The text goes to the standard output it was handed (a
// pipe, a file), else to the console it was started from, and otherwise into a message box, so
// that it is seen however the program was started.
bool Tell(const std::string& text)
{
    std::string lines;
    for (const char c : text)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        out = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) {
        TWin32MessageBoxes boxes;
        boxes.Show({TMessageOwner::None, "kadrix", text, TMessageIcon::None});
        return true;
    }
    DWORD written = 0;
    return WriteFile(out, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) && written == lines.size();
}

// Where kadrix.exe's folder has a name the ANSI code page cannot hold and no short name either,
// kadrix could name neither kadrix.ini beside it nor the player there: it says so and starts
// nothing, rather than keep its settings in some other file.
void TellFolderUnnamed()
{
    std::wstring text = L"kadrix cannot run from this folder:\n\n" + ExecutableWidePath()
        + L"\n\nIts name has characters that the system's ANSI code page (" + std::to_wstring(GetACP())
        + L") cannot hold, and the drive keeps no short name for it, so kadrix can find neither kadrix.ini "
          L"nor mplayer.exe there. Move kadrix to a folder whose name holds none of them.";
    MessageBoxW(nullptr, text.c_str(), L"kadrix", MB_OK | MB_ICONWARNING);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show)
{
    // The arguments as the ANSI code page's bytes, split by the program's own rule: the C
    // runtime's would take \" for a quote inside an argument, and no path holds one.
    const std::vector<std::string> arguments = ArgumentsAfterProgramName(GetCommandLineA());
    const std::string asked = InformationAsked(arguments, GetSystemDir(sdCurrent));
    if (!asked.empty())
        return Tell(asked) ? 0 : 1;
    const std::string executable = ExecutablePath();
    if (executable.empty()) {
        TellFolderUnnamed();
        return 1;
    }
    TAppState state;
    TOsLauncher launcher;
    TWin32MessageBoxes messageBoxes;
    TWin32FileDialogs fileDialogs;
    TWin32ProgramWindows windows(state, launcher, fileDialogs, messageBoxes, show);
    TProgram program(windows);
    windows.SessionEnd = [&program] { program.End(); };
    program.Start(state, executable, arguments, launcher);
    windows.RunMessageLoop();
    return 0;
}
