// kadrix.exe itself under wine: it starts, shows its main window, and on close saves its
// settings beside itself and ends; and it carries its version and its icon.
#include "core/Layout.h"
#include "core/PlayerArgs.h"
#include "os/Os.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <dlgs.h>

#include <cstdlib>
#include <filesystem>
#include <map>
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

// Ends a started kadrix.exe that is still running, and lets its handles go.
void EndChild(const PROCESS_INFORMATION& child)
{
    if (WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, 5000);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
}

// Whether it ended by itself within 20 s, with status 0.
bool EndedWell(const PROCESS_INFORMATION& child)
{
    DWORD code = 1;
    return WaitForSingleObject(child.hProcess, 20000) == WAIT_OBJECT_0 && GetExitCodeProcess(child.hProcess, &code)
        && code == 0;
}

// kadrix.exe copied into a folder of its own and started there, as a user starts it; whatever
// is left running at the end is ended, and the folder goes.
struct TStartedProgram {
    // settings, when given, is the kadrix.ini put beside it first, and a player goes there too;
    // kEmptySettings puts an empty kadrix.ini there, and no player.
    // tail follows the program's quoted name on its command line; output, when given, is its
    // standard output.
    explicit TStartedProgram(const char* name, const std::string& settings = {}, const std::string& tail = {},
                             HANDLE output = nullptr)
        : Folder(FolderFor(name))
    {
        CreateDirectoryA(Folder.c_str(), nullptr);
        Copy("kadrix.exe");
        if (&settings == &kEmptySettings) {
            SaveWholeFile(In("kadrix.ini"), "");
        } else if (!settings.empty()) {
            SaveWholeFile(In("kadrix.ini"), settings);
            Copy("mplayer.exe");
        }
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // Appended in order: GCC 12 warns falsely (-Wrestrict) on "literal" + a temporary string.
        std::string commandLine = "\"";
        commandLine += In("kadrix.exe");
        commandLine += '"';
        commandLine += tail;
        if (output) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = output;
        }
        Started = CreateProcessA(In("kadrix.exe").c_str(), commandLine.data(), nullptr, nullptr, output != nullptr, 0,
                                 nullptr, Folder.c_str(), &startup, &Child);
    }
    ~TStartedProgram()
    {
        if (Started)
            EndChild(Child);
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    TStartedProgram(const TStartedProgram&) = delete;
    TStartedProgram& operator=(const TStartedProgram&) = delete;

    static inline const std::string kEmptySettings;

    static std::string FolderFor(const char* name)
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        return std::string(temp) + name + std::to_string(GetCurrentProcessId());
    }
    std::string In(const std::string& name) const { return Folder + "\\" + name; }
    // This build's kadrix.exe, under another name too.
    bool Copy(const std::string& name) const { return CopyFileA(ProgramPath().c_str(), In(name).c_str(), TRUE); }
    bool EndsWell() const { return EndedWell(Child); }

    std::string Folder;
    PROCESS_INFORMATION Child{};
    bool Started = false;
};

// Unpacked from the zip, with its empty kadrix.ini, which keeps the settings beside it.
TEST(ProgramWin32, ShowsItsWindowAndSavesItsSettingsWhenClosed)
{
    TStartedProgram program("kadrix-program-", TStartedProgram::kEmptySettings);
    ASSERT_TRUE(program.Started) << ProgramPath();
    const PROCESS_INFORMATION& child = program.Child;

    // Without settings the program says what it misses first: each box is answered with OK.
    HWND main = nullptr;
    WaitUntil([&] {
        TFound found{child.dwProcessId, {}, {}};
        EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
        for (HWND box : found.Boxes)
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        if (found.Boxes.empty() && !found.MainWindows.empty())
            main = found.MainWindows[0];
        return main != nullptr;
    });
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
    ASSERT_TRUE(program.EndsWell());

    const TFileRead read = ReadWholeFile(program.In("kadrix.ini"));
    EXPECT_NE(read.Bytes.find(video), std::string::npos) << read.Bytes;
}

// How far the window's middle is from the middle of its screen's work area, in half pixels.
LONG OffCentre(HWND window)
{
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &screen);
    const RECT& area = screen.rcWork;
    RECT frame{};
    GetWindowRect(window, &frame);
    return std::abs(frame.left + frame.right - area.left - area.right)
        + std::abs(frame.top + frame.bottom - area.top - area.bottom);
}

// Left to the system, the main window would open at the screen's top left corner under wine.
// Settings that name a missing player and movie folder bring up the start's two boxes first.
TEST(ProgramWin32, OpensCentredOnTheScreenAfterItsStartBoxesCentredToo)
{
    TStartedProgram program("kadrix-centred-", "C:\\nowhere\\mplayer.exe\r\nC:\\nowhere\r\n1000\r\n0\r\n");
    ASSERT_TRUE(program.Started) << ProgramPath();
    std::map<HWND, LONG> boxesOffCentre;
    HWND main = nullptr;
    WaitUntil([&] {
        TFound found{program.Child.dwProcessId, {}, {}};
        EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
        for (HWND box : found.Boxes) {
            boxesOffCentre.emplace(box, OffCentre(box));
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        if (found.Boxes.empty() && !found.MainWindows.empty() && boxesOffCentre.size() >= 2)
            main = found.MainWindows[0];
        return main != nullptr;
    });
    ASSERT_NE(main, nullptr) << boxesOffCentre.size() << " boxes";
    for (const auto& [box, off] : boxesOffCentre)
        EXPECT_LE(off, 2);
    EXPECT_LE(OffCentre(main), 2);
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.EndsWell());
}

// kadrix.exe splits its own command line by the program's rule: a backslash before a double
// quote is a plain backslash, and quoted and bare runs that touch are one argument.
TEST(ProgramWin32, SplitsItsOwnCommandLine)
{
    const std::string folder = TStartedProgram::FolderFor("kadrix-split-");
    const std::string player = FolderPart(ExecutablePath()) + "\\fake_player_win32.exe";
    struct Row {
        const char* name;
        std::string tail;
        std::string video;
        std::string subtitle;
    } rows[] = {
        {"a plain pair", R"( C:\m\a.avi C:\m\a.srt)", R"(C:\m\a.avi)", R"(C:\m\a.srt)"},
        {"a quoted run after a backslash", R"( C:\m\"a b".avi x.srt)", R"(C:\m\a b.avi)", folder + R"(\x.srt)"},
        {"a quote after a backslash", R"( C:\m\a\"b.avi)", R"(C:\m\a\b.avi)", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string out = folder + "-played";
        DeleteFileA(out.c_str());
        SetEnvironmentVariableA("FAKE_PLAYER_OUT", out.c_str());
        SetEnvironmentVariableA("FAKE_PLAYER_WAIT", nullptr);
        TStartedProgram program("kadrix-split-", player + "\r\n" + folder + "\r\n1000\r\n0\r\n", row.tail);
        ASSERT_TRUE(program.Started);
        std::string record;
        WaitUntil([&] {
            record = ReadWholeFile(out).Bytes;
            return record.find('\n') != std::string::npos;
        });
        record = record.substr(0, record.find('\n'));
        const std::string sub = row.subtitle.empty() ? "" : "-sub \"" + row.subtitle + "\" ";
        EXPECT_TRUE(record.ends_with(" -subcp cp1250 " + sub + "\"" + row.video + "\"")) << record;
        DeleteFileA(out.c_str());
    }
    SetEnvironmentVariableA("FAKE_PLAYER_OUT", nullptr);
}

// --help, /? and --version write to the standard output kadrix.exe was handed and end with status
// 0, showing no window and making no settings file.
TEST(ProgramWin32, HelpAndVersionGoToTheStandardOutput)
{
    struct Row {
        const char* tail;
        std::string output;
    } rows[] = {
        {" --version", "kadrix " KADRIX_VERSION "\r\n"},
        {" --help a.avi", "Usage: kadrix [video [subtitle]]\r\n"},
        // Windows users ask a program for help so.
        {" /?", "Usage: kadrix [video [subtitle]]\r\n"},
        {" /? a.avi", "Usage: kadrix [video [subtitle]]\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tail);
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        TStartedProgram program("kadrix-asked-", {}, row.tail, write);
        CloseHandle(write);
        ASSERT_TRUE(program.Started);
        std::string output;
        char buffer[512];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
            output.append(buffer, got);
        CloseHandle(read);
        EXPECT_TRUE(program.EndsWell());
        EXPECT_TRUE(output.starts_with(row.output)) << output;
        EXPECT_FALSE(PathExists(program.In("kadrix.ini")));
    }
}

// The first visible window of the process with this class, waited for.
HWND WaitForWindow(DWORD process, const char* windowClass)
{
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, windowClass, nullptr));) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == process && IsWindowVisible(window))
                found = window;
        }
        return found != nullptr;
    });
    return found;
}

// Settings that need no message at start: the player beside the program, and its folder as the
// movie folder.
std::string QuietSettings(const std::string& folder)
{
    return folder + "\\mplayer.exe\r\n" + folder + "\r\n1000\r\n0\r\n";
}

// A button's text as the window has it, with its shortcut's mark.
std::string Caption(const TWindowLayout& layout, const char* control)
{
    return ShortcutCaption(layout.Control(control));
}

// A started program's main window, and the settings dialog its Settings button shows.
struct TSettingsShown {
    HWND Main = nullptr;
    HWND Settings = nullptr;
};

TSettingsShown ShowSettings(const TStartedProgram& program)
{
    TSettingsShown shown;
    shown.Main = WaitForWindow(program.Child.dwProcessId, "Tmain");
    if (shown.Main) {
        PostMessageA(FindWindowExA(shown.Main, nullptr, "Button", Caption(kMainLayout, "Button4").c_str()), BM_CLICK, 0,
                     0);
        shown.Settings = WaitForWindow(program.Child.dwProcessId, "Tsettings");
    }
    return shown;
}

// The dialogs are made at start-up and reach each other: Settings shows the settings dialog, its
// second Select the folder picker, and the picker's OK fills the movie folder field.
TEST(ProgramWin32, SettingsAndItsFolderPickerAreThere)
{
    const std::string folder = TStartedProgram::FolderFor("kadrix-dialogs-");
    TStartedProgram program("kadrix-dialogs-", QuietSettings(folder));
    ASSERT_TRUE(program.Started) << ProgramPath();
    const PROCESS_INFORMATION& child = program.Child;
    const TSettingsShown shown = ShowSettings(program);
    const HWND main = shown.Main, settings = shown.Settings;
    ASSERT_NE(main, nullptr);
    ASSERT_NE(settings, nullptr);
    const HWND select2 = FindWindowExA(settings, nullptr, "Button", Caption(kSettingsLayout, "Button2").c_str());
    ASSERT_NE(select2, nullptr);
    const HWND edit1 = FindWindowExA(settings, nullptr, "Edit", nullptr);
    const HWND edit2 = FindWindowExA(settings, edit1, "Edit", nullptr);
    ASSERT_NE(edit2, nullptr);
    // Asked of the field itself, as GetWindowTextA does not ask another process's controls.
    char text[MAX_PATH] = {};
    SendMessageA(edit2, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::string(text), folder);

    PostMessageA(select2, BM_CLICK, 0, 0);
    const HWND picker = WaitForWindow(child.dwProcessId, "Tsetdir");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(GetWindow(picker, GW_OWNER), settings);
    // OK at once: the desktop, which starts selected.
    PostMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    char desktop[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop)));
    WaitUntil([&] {
        SendMessageA(edit2, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return std::string(text) == desktop;
    });
    EXPECT_EQ(std::string(text), desktop);

    PostMessageA(settings, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindowVisible(settings); });
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.EndsWell());
    // Cancel kept the movie folder.
    EXPECT_NE(ReadWholeFile(program.In("kadrix.ini")).Bytes.find(folder + "\r\n1000\r\n"), std::string::npos);
}

// The text of a control of another process: WM_GETTEXT, which the system carries across, where
// GetWindowTextA does not ask another process's controls.
std::string TextOf(HWND control)
{
    char text[MAX_PATH] = {};
    SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// Settings' OK with a new movie folder points the Load dialog there: a film typed by its bare
// name is found in that folder, and only there.
TEST(ProgramWin32, SettingsOkPointsTheLoadDialogAtTheNewMovieFolder)
{
    const std::string folder = TStartedProgram::FolderFor("kadrix-load-");
    const std::string movies = folder + "\\new movies";
    TStartedProgram program("kadrix-load-", QuietSettings(folder));
    ASSERT_TRUE(program.Started) << ProgramPath();
    ASSERT_TRUE(CreateDirectoryA(movies.c_str(), nullptr));
    SaveWholeFile(movies + "\\film.avi", "");
    const PROCESS_INFORMATION& child = program.Child;
    const TSettingsShown shown = ShowSettings(program);
    const HWND main = shown.Main, settings = shown.Settings;
    ASSERT_NE(main, nullptr);
    ASSERT_NE(settings, nullptr);
    const HWND edit2 = FindWindowExA(settings, FindWindowExA(settings, nullptr, "Edit", nullptr), "Edit", nullptr);
    ASSERT_NE(edit2, nullptr);
    SendMessageA(edit2, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(movies.c_str()));
    PostMessageA(settings, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    WaitUntil([&] { return !IsWindowVisible(settings); });
    ASSERT_FALSE(IsWindowVisible(settings));

    PostMessageA(FindWindowExA(main, nullptr, "Button", Caption(kMainLayout, "Button1").c_str()), BM_CLICK, 0, 0);
    const HWND open = WaitForWindow(child.dwProcessId, "#32770");
    ASSERT_NE(open, nullptr);
    // The name box is a combo box with an edit in it.
    SendMessageA(GetDlgItem(open, cmb13), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("film.avi"));
    PostMessageA(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(open, IDOK)));
    // The video box is the main window's first field.
    const HWND video = FindWindowExA(main, nullptr, "Edit", nullptr);
    const std::string expected = movies + "\\film.avi";
    WaitUntil([&] { return TextOf(video) == expected; });
    EXPECT_EQ(TextOf(video), expected);
}

// The manifest, read back from kadrix.exe: today's common controls, the user's own rights, the
// Windows versions it knows, and windows it scales itself.
TEST(ProgramWin32, CarriesItsManifest)
{
    const HMODULE module =
        LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << ProgramPath();
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(found, nullptr) << "no manifest";
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    const std::string manifest(bytes, SizeofResource(module, found));
    FreeLibrary(module);
    const struct {
        const char* name;
        const char* text;
    } rows[] = {
        {"common controls 6", R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"},
        {"the user's own rights", R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"},
        {"Windows 7", R"(<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>)"},
        {"Windows 8.1", R"(<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>)"},
        {"Windows 10 and 11", R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"},
        {"system DPI awareness", R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(manifest.find(row.text), std::string::npos) << manifest;
    }
}

TEST(ProgramWin32, CarriesItsVersion)
{
    const std::string program = ProgramPath();
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeA(program.c_str(), &unused);
    ASSERT_NE(size, 0u) << program;
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(program.c_str(), 0, size, info.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &value, &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    // 1.1.0.0: the high word of each half first.
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010001u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00000000u);
    EXPECT_EQ(fixed.dwProductVersionMS, 0x00010001u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0x00000000u);
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));

    // The one language: US English in the ANSI code page 1252, as Explorer looks it up.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409);
    EXPECT_EQ(static_cast<const WORD*>(value)[1], 1252);

    const struct {
        const char* Name;
        const char* Expected;
    } strings[] = {
        {"FileVersion", "1.1.0.0"},
        {"ProductVersion", "1.1.0.0"},
        {"ProductName", "kadrix"},
        {"FileDescription", "kadrix, a front end for mplayer"},
        {"InternalName", "kadrix"},
        {"OriginalFilename", "kadrix.exe"},
    };
    for (const auto& row : strings) {
        SCOPED_TRACE(row.Name);
        const std::string path = std::string("\\StringFileInfo\\040904E4\\") + row.Name;
        ASSERT_TRUE(VerQueryValueA(info.data(), path.c_str(), &value, &length));
        EXPECT_STREQ(static_cast<const char*>(value), row.Expected);
    }
}

// The size of the image the icon resource holds for a wanted size, as it is stored: LoadImageA
// scales whatever image comes nearest, so only the stored one shows which sizes are there.
int StoredIconWidth(HMODULE module, int wanted)
{
    HRSRC group = FindResourceA(module, "MAINICON", RT_GROUP_ICON);
    if (!group)
        return 0;
    auto* directory = static_cast<PBYTE>(LockResource(LoadResource(module, group)));
    const int id = LookupIconIdFromDirectoryEx(directory, TRUE, wanted, wanted, LR_DEFAULTCOLOR);
    HRSRC image = FindResourceA(module, MAKEINTRESOURCEA(id), RT_ICON);
    if (!image)
        return 0;
    auto* bits = static_cast<PBYTE>(LockResource(LoadResource(module, image)));
    // Width and height 0: the image's own size.
    HICON icon = CreateIconFromResourceEx(bits, SizeofResource(module, image), TRUE, 0x00030000, 0, 0,
                                          LR_DEFAULTCOLOR);
    if (!icon)
        return 0;
    ICONINFO parts{};
    GetIconInfo(icon, &parts);
    BITMAP bitmap{};
    GetObjectA(parts.hbmColor, sizeof bitmap, &bitmap);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
    return bitmap.bmWidth == bitmap.bmHeight ? bitmap.bmWidth : -1;
}

TEST(ProgramWin32, CarriesItsIconInEachSize)
{
    HMODULE module = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << ProgramPath();
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(StoredIconWidth(module, size), size);
        HANDLE icon = LoadImageA(module, "MAINICON", IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr);
        if (icon)
            DestroyIcon(static_cast<HICON>(icon));
    }
    FreeLibrary(module);
}

} // namespace

// A save at close that fails (here another program holds kadrix.ini open and lets no one replace
// it) keeps the old settings, and a box of kadrix's over the window names the file and says why.
TEST(ProgramWin32, ASaveThatFailsAtCloseSaysSo)
{
    const std::string folder = TStartedProgram::FolderFor("kadrix-unsaved-");
    const std::string settings = QuietSettings(folder);
    TStartedProgram program("kadrix-unsaved-", settings);
    ASSERT_TRUE(program.Started) << ProgramPath();
    const HWND main = WaitForWindow(program.Child.dwProcessId, "Tmain");
    ASSERT_NE(main, nullptr);
    const std::string ini = program.In("kadrix.ini");
    const HANDLE held = CreateFileA(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const HWND edit1 = FindWindowExA(main, nullptr, "Edit", nullptr);
    SendMessageA(edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\films\\lost.avi"));
    PostMessageA(main, WM_CLOSE, 0, 0);

    HWND box = nullptr;
    WaitUntil([&] {
        TFound found{program.Child.dwProcessId, {}, {}};
        EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
        box = found.Boxes.empty() ? nullptr : found.Boxes[0];
        return box != nullptr;
    });
    ASSERT_NE(box, nullptr) << "no box at close";
    EXPECT_EQ(GetWindow(box, GW_OWNER), main);
    EXPECT_EQ(TextOf(box), "kadrix");
    std::string said;
    for (HWND text = FindWindowExA(box, nullptr, "Static", nullptr); text;
         text = FindWindowExA(box, text, "Static", nullptr)) {
        char bytes[2048] = {};
        SendMessageA(text, WM_GETTEXT, sizeof bytes, reinterpret_cast<LPARAM>(bytes));
        said += bytes;
    }
    EXPECT_NE(said.find(ini + ":"), std::string::npos) << said;
    EXPECT_GT(said.size(), said.find(ini + ":") + ini.size() + 2) << "and why: " << said;
    CloseHandle(held);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(program.EndsWell());
    EXPECT_EQ(ReadWholeFile(ini).Bytes, settings);
}

namespace {

// The texts of a box's lines, as one.
std::string BoxText(HWND box)
{
    std::string said;
    for (HWND text = FindWindowExA(box, nullptr, "Static", nullptr); text;
         text = FindWindowExA(box, text, "Static", nullptr))
        said += TextOf(text);
    return said;
}

HWND WaitForBox(DWORD process)
{
    HWND box = nullptr;
    WaitUntil([&] {
        TFound found{process, {}, {}};
        EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
        box = found.Boxes.empty() ? nullptr : found.Boxes[0];
        return box != nullptr;
    });
    return box;
}

// QuietSettings with the fields remembered, so that what the video box holds is saved.
std::string RememberingSettings(const std::string& folder)
{
    return folder + "\\mplayer.exe\r\n" + folder + "\r\n1000\r\n1\r\n\r\n\r\n\r\n\r\n0\r\n0\r\n0\r\n";
}

} // namespace

// Windows ends the session (a logout, a shutdown) with the window open: the fields are saved once
// it says that the session ends, before it ends the process; a close after that saves no more.
TEST(ProgramWin32, TheSessionsEndSavesWhatACloseWould)
{
    const std::string folder = TStartedProgram::FolderFor("kadrix-session-");
    TStartedProgram program("kadrix-session-", RememberingSettings(folder));
    ASSERT_TRUE(program.Started) << ProgramPath();
    const HWND main = WaitForWindow(program.Child.dwProcessId, "Tmain");
    ASSERT_NE(main, nullptr);
    const std::string ini = program.In("kadrix.ini");
    const HWND edit1 = FindWindowExA(main, nullptr, "Edit", nullptr);
    SendMessageA(edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\films\\at logoff.avi"));

    EXPECT_TRUE(SendMessageA(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) << "kadrix held the logoff up";
    EXPECT_EQ(ReadWholeFile(ini).Bytes.find("at logoff"), std::string::npos) << "saved before the session ended";
    SendMessageA(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    const std::string saved = ReadWholeFile(ini).Bytes;
    EXPECT_NE(saved.find("\r\nC:\\films\\at logoff.avi\r\n"), std::string::npos) << saved;

    SendMessageA(edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\films\\later.avi"));
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.EndsWell());
    EXPECT_EQ(ReadWholeFile(ini).Bytes, saved);
}

// A kadrix.ini made read-only on purpose is kept as it is, and the close says so, once.
TEST(ProgramWin32, AReadOnlySettingsFileIsKeptAndTheCloseSaysSo)
{
    const std::string folder = TStartedProgram::FolderFor("kadrix-readonly-");
    const std::string settings = RememberingSettings(folder);
    TStartedProgram program("kadrix-readonly-", settings);
    ASSERT_TRUE(program.Started) << ProgramPath();
    const HWND main = WaitForWindow(program.Child.dwProcessId, "Tmain");
    ASSERT_NE(main, nullptr);
    const std::string ini = program.In("kadrix.ini");
    ASSERT_TRUE(SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY));
    const HWND edit1 = FindWindowExA(main, nullptr, "Edit", nullptr);
    SendMessageA(edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("C:\\films\\kept.avi"));
    PostMessageA(main, WM_CLOSE, 0, 0);

    const HWND box = WaitForBox(program.Child.dwProcessId);
    ASSERT_NE(box, nullptr) << "no box at close";
    EXPECT_EQ(GetWindow(box, GW_OWNER), main);
    const std::string said = BoxText(box);
    EXPECT_NE(said.find("kadrix.ini is read-only: your changes were not saved"), std::string::npos) << said;
    EXPECT_NE(said.find(ini), std::string::npos) << said;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(program.EndsWell()) << "another box came, or kadrix did not end";
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadWholeFile(ini).Bytes, settings);
}

namespace {

// kadrix.exe copied, with its player and an empty kadrix.ini, into a folder of a name only the
// wide calls can make (one outside the ANSI code page, or past MAX_PATH), and started there as
// Explorer starts it: by its name, in its folder.
struct TStartedInWideFolder {
    explicit TStartedInWideFolder(const std::wstring& name) : Folder(WideTemp() + name)
    {
        Made = CreateDirectoryW(Long(Folder).c_str(), nullptr);
        const std::wstring built = WideOf(ProgramPath());
        Made = Made && CopyFileW(built.c_str(), Long(In(L"kadrix.exe")).c_str(), TRUE)
            && CopyFileW(built.c_str(), Long(In(L"mplayer.exe")).c_str(), TRUE);
        const HANDLE ini = CreateFileW(Long(In(L"kadrix.ini")).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                                       nullptr);
        Made = Made && ini != INVALID_HANDLE_VALUE;
        CloseHandle(ini);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // A program's path past MAX_PATH is no name to start it by: the shell starts it by its
        // short name, and so does the test.
        std::wstring program = In(L"kadrix.exe");
        if (program.size() >= MAX_PATH) {
            std::wstring shortName(MAX_PATH, L'\0');
            shortName.resize(GetShortPathNameW(Long(program).c_str(), shortName.data(), MAX_PATH));
            program = shortName.starts_with(L"\\\\?\\") ? shortName.substr(4) : shortName;
        }
        std::wstring commandLine = L"\"" + program + L"\"";
        Started = Made
            && CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, Folder.c_str(), &startup,
                              &Child);
    }
    ~TStartedInWideFolder()
    {
        if (Started)
            EndChild(Child);
        for (const wchar_t* name : {L"kadrix.exe", L"mplayer.exe", L"kadrix.ini"})
            DeleteFileW(Long(In(name)).c_str());
        RemoveDirectoryW(Long(Folder).c_str());
    }
    TStartedInWideFolder(const TStartedInWideFolder&) = delete;
    TStartedInWideFolder& operator=(const TStartedInWideFolder&) = delete;

    static std::wstring WideOf(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
    static std::wstring WideTemp()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        return temp;
    }
    static std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }
    std::wstring In(const std::wstring& name) const { return Folder + L"\\" + name; }
    bool EndsWell() const { return EndedWell(Child); }
    std::string Settings() const
    {
        const HANDLE file = CreateFileW(Long(In(L"kadrix.ini")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        std::string bytes(65536, '\0');
        DWORD got = 0;
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
        CloseHandle(file);
        bytes.resize(got);
        return bytes;
    }

    std::wstring Folder;
    bool Made = false;
    bool Started = false;
    PROCESS_INFORMATION Child{};
};

// The long name of a path kadrix wrote, for comparing with the folder it names.
std::wstring LongName(const std::string& ansi)
{
    const std::wstring wide(ansi.begin(), ansi.end());
    std::wstring full(32768, L'\0');
    full.resize(GetLongPathNameW(wide.c_str(), full.data(), static_cast<DWORD>(full.size())));
    return full;
}

} // namespace

// Unpacked into a folder named in Cyrillic or CJK on a Western system, or into one whose path
// takes 250 characters (kadrix.ini's then longer than MAX_PATH), kadrix.exe uses the kadrix.ini
// beside it: it starts without a word, takes the player beside it and its folder for the movies,
// and saves there at close, not in %APPDATA%.
TEST(ProgramWin32, PortableFromAFolderOfAnyName)
{
    const std::wstring temp = TStartedInWideFolder::WideTemp();
    const struct {
        const char* name;
        std::wstring folder;
    } rows[] = {
        {"Cyrillic", L"\x043A\x0430\x0434\x0440\x0438\x043A\x0441"},
        {"CJK", L"\x5F71\x7247\x64AD\x653E"},
        {"250 characters", std::wstring(250 - temp.size(), L'k')},
    };
    const std::string appData = ConfigFolder() + "\\kadrix\\kadrix.ini";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DeleteFileA(appData.c_str());
        TStartedInWideFolder program(row.folder);
        ASSERT_TRUE(program.Made);
        ASSERT_TRUE(program.Started) << GetLastError();
        if (row.folder.size() > MAX_PATH / 2) {
            ASSERT_EQ(program.Folder.size(), 250u);
        }

        // No box: the settings, the player and the movie folder were all found.
        HWND main = nullptr;
        TFound found{program.Child.dwProcessId, {}, {}};
        WaitUntil([&] {
            found = {program.Child.dwProcessId, {}, {}};
            EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
            main = found.MainWindows.empty() ? nullptr : found.MainWindows[0];
            return main != nullptr || !found.Boxes.empty();
        });
        ASSERT_NE(main, nullptr) << "a box came first: " << (found.Boxes.empty() ? "" : TextOf(found.Boxes[0]));
        const std::string video = "C:\\films\\any name.avi";
        SendMessageA(FindWindowExA(main, nullptr, "Edit", nullptr), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(video.c_str()));
        PostMessageA(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.EndsWell());

        const std::string saved = program.Settings();
        const std::size_t firstEnd = saved.find("\r\n"), secondEnd = saved.find("\r\n", firstEnd + 2);
        ASSERT_NE(secondEnd, std::string::npos) << saved;
        EXPECT_EQ(LongName(saved.substr(0, firstEnd)), program.In(L"mplayer.exe")) << saved;
        EXPECT_EQ(LongName(saved.substr(firstEnd + 2, secondEnd - firstEnd - 2)), program.Folder) << saved;
        EXPECT_NE(saved.find("\r\n" + video + "\r\n"), std::string::npos) << saved;
        EXPECT_FALSE(PathExists(appData)) << "the settings went to %APPDATA%";
    }
}

// A save at close where neither the folder nor kadrix.ini takes a write, as Program Files to an
// ordinary user (refusing_folder_test.sh makes such a folder under wine and runs this): the box
// over the window names the file and gives the system's reason, that access was denied, and not
// that some file was not found; the old settings stay.
TEST(ProgramWin32, ASaveWhereTheFolderRefusesGivesTheSystemsReason)
{
    const char* given = std::getenv("KADRIX_REFUSING_FOLDER");
    if (!given)
        GTEST_SKIP() << "needs a folder that refuses writing: refusing_folder_test.sh";
    const std::string folder = given, ini = folder + "\\kadrix.ini";
    const std::string old = ReadWholeFile(ini).Bytes;
    ASSERT_EQ(old, QuietSettings(folder));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + folder + "\\kadrix.exe\"";
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                               &startup, &child));
    const HWND main = WaitForWindow(child.dwProcessId, "Tmain");
    ASSERT_NE(main, nullptr);
    SendMessageA(FindWindowExA(main, nullptr, "Edit", nullptr), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>("C:\\films\\lost.avi"));
    PostMessageA(main, WM_CLOSE, 0, 0);

    const HWND box = WaitForBox(child.dwProcessId);
    ASSERT_NE(box, nullptr) << "no box at close";
    const std::string said = BoxText(box);
    char* denied = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<char*>(&denied), 0, nullptr);
    std::string reason = denied ? denied : "";
    LocalFree(denied);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
        reason.pop_back();
    EXPECT_NE(said.find(ini + ":\n" + reason + "\n"), std::string::npos) << said;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(EndedWell(child));
    EndChild(child);
    EXPECT_EQ(ReadWholeFile(ini).Bytes, old);
}
