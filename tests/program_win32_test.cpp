// kadrix.exe itself under wine: it starts, shows its main window, and on close saves its
// settings beside itself and ends.
#include "Os.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The build's path of kadrix.exe, on the drive wine maps to the root folder.
std::string ProgramPath()
{
    std::string path = std::string("Z:") + KADRIX_EXE;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

struct TFound {
    DWORD Process;
    std::vector<HWND> MainWindows;
    std::vector<HWND> Boxes;
};

BOOL CALLBACK Collect(HWND window, LPARAM into)
{
    auto& found = *reinterpret_cast<TFound*>(into);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != found.Process || !IsWindowVisible(window))
        return TRUE;
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "Tmain")
        found.MainWindows.push_back(window);
    else if (std::string(name) == "#32770")
        found.Boxes.push_back(window);
    return TRUE;
}

TEST(ProgramWin32, ShowsItsWindowAndSavesItsSettingsWhenClosed)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "kadrix-program-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string program = folder + "\\kadrix.exe";
    ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), program.c_str(), TRUE)) << ProgramPath();

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    std::string commandLine = "\"" + program + "\"";
    ASSERT_TRUE(CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &startup, &child));

    // Without settings the program says what it misses first: each box is answered with OK.
    HWND main = nullptr;
    for (int tries = 0; tries < 200 && !main; ++tries) {
        TFound found{child.dwProcessId, {}, {}};
        EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
        for (HWND box : found.Boxes)
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        if (found.Boxes.empty() && !found.MainWindows.empty())
            main = found.MainWindows[0];
        Sleep(50);
    }
    ASSERT_NE(main, nullptr);
    char caption[32] = {};
    GetWindowTextA(main, caption, sizeof caption);
    EXPECT_STREQ(caption, "kadrix");

    // The video box is the first control; what it holds at close is what the settings keep.
    const std::string video = "C:\\films\\saved at close.avi";
    const HWND edit1 = FindWindowExA(main, nullptr, "Edit", nullptr);
    ASSERT_NE(edit1, nullptr);
    SendMessageA(edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(video.c_str()));
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);

    const std::string ini = folder + "\\kadrix.ini";
    const TFileRead read = ReadWholeFile(ini);
    EXPECT_NE(read.Bytes.find(video), std::string::npos) << read.Bytes;
    DeleteFileA(ini.c_str());
    DeleteFileA(program.c_str());
    RemoveDirectoryA(folder.c_str());
}

} // namespace
