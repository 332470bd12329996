// The real file-open dialog of the Windows build under wine, answered from another thread as a
// user answers it: where it comes up, what it lists, what it hands back, and the folder it leaves
// the program in.
#include "win32/Win32Controls.h"
#include "win32/Win32Dialogs.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kFilter[] = "supported files|*.avi;*.mpg;*.mkv|all files (*.*)|*.*";

std::string CurrentFolder()
{
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    return folder;
}

// What the dialog showed when it came up.
struct TShown {
    HWND Owner = nullptr;
    std::vector<std::string> Filters;
    int Filter = -1;
    std::string Name;
    std::string Folder;
    // The dialog's frame, and the screen of the window it belongs to, without the taskbar.
    RECT Frame{};
    RECT Screen{};
    // Whether its frame can be dragged to another size.
    bool Sizable = false;
};

// What the user does in it: picks a filter (1-based; 0 leaves it), types a name (or leaves the
// one there), drags the dialog to another size (or leaves it), and presses Open or Cancel.
struct TAnswer {
    int Filter = 0;
    std::string Name;
    bool Open = true;
    SIZE Size{};
    // A name typed that the ANSI code page cannot hold, in place of Name.
    std::wstring WideName{};
};

HWND FindDialog(DWORD thread, HWND owner)
{
    struct TSearch {
        HWND Owner;
        HWND Found;
    } search{owner, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM into) {
            auto& search = *reinterpret_cast<TSearch*>(into);
            char name[16] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) != "#32770" || GetWindow(window, GW_OWNER) != search.Owner ||
                !IsWindowVisible(window))
                return TRUE;
            search.Found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// Runs the dialog over owner; once it is up, another thread reads it and answers it. No limit
// on the wait: a dialog that never comes is the test's time-out.
bool RunDialog(TOpenDialog& dialog, HWND owner, const TAnswer& answer, TShown& shown)
{
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        HWND box = nullptr;
        while (!(box = FindDialog(thread, owner)))
            Sleep(10);
        const HWND types = GetDlgItem(box, cmb1);
        shown.Owner = GetWindow(box, GW_OWNER);
        GetWindowRect(box, &shown.Frame);
        MONITORINFO screen{};
        screen.cbSize = sizeof screen;
        GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &screen);
        shown.Screen = screen.rcWork;
        shown.Sizable = GetWindowLongA(box, GWL_STYLE) & WS_SIZEBOX;
        const auto count = SendMessageA(types, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::string item(static_cast<std::size_t>(SendMessageA(types, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
            item.resize(static_cast<std::size_t>(
                SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
            shown.Filters.push_back(item);
        }
        shown.Filter = static_cast<int>(SendMessageA(types, CB_GETCURSEL, 0, 0)) + 1;
        // The name box is a combo box with an edit in it.
        shown.Name = WindowText(GetDlgItem(box, cmb13));
        // The dialog is a wide one, and answers its own messages in wide characters.
        wchar_t folder[MAX_PATH] = {};
        SendMessageW(box, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
        char ansi[MAX_PATH * 2] = {};
        WideCharToMultiByte(CP_ACP, 0, folder, -1, ansi, sizeof ansi, nullptr, nullptr);
        shown.Folder = ansi;

        if (answer.Filter) {
            SendMessageA(types, CB_SETCURSEL, answer.Filter - 1, 0);
            // What the box tells its dialog when the user picks from its list.
            for (const WORD notification : {CBN_SELCHANGE, CBN_SELENDOK})
                SendMessageA(box, WM_COMMAND, MAKEWPARAM(cmb1, notification), reinterpret_cast<LPARAM>(types));
        }
        if (!answer.Name.empty())
            SetWindowTextA(GetDlgItem(box, cmb13), answer.Name.c_str());
        if (!answer.WideName.empty())
            SetWindowTextW(GetDlgItem(box, cmb13), answer.WideName.c_str());
        if (answer.Size.cx)
            SetWindowPos(box, nullptr, 0, 0, answer.Size.cx, answer.Size.cy, SWP_NOMOVE | SWP_NOZORDER);
        const int button = answer.Open ? IDOK : IDCANCEL;
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    });
    TWin32FileDialogs dialogs;
    const bool chosen = dialogs.Execute(dialog, TWindowOwner(owner));
    user.join();
    return chosen;
}

// A folder of films in the temp folder, a window to own the dialogs, and the working folder
// put back afterwards.
class FileDialogWin32 : public testing::Test {
protected:
    void SetUp() override
    {
        for (std::random_device random; Folder.empty();) {
            const auto candidate = std::filesystem::temp_directory_path() / ("kadrix-dialog-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                Folder = candidate.string();
        }
        Film = Folder + "\\a film.avi";
        std::ofstream(Film).put('\n');
        Started = CurrentFolder();
        Owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(Owner);
        SetCurrentDirectoryA(Started.c_str());
        std::filesystem::remove_all(Folder);
    }

    std::string Folder;
    std::string Film;
    std::string Started;
    HWND Owner = nullptr;
};

long Width(const RECT& rect) { return rect.right - rect.left; }
long Height(const RECT& rect) { return rect.bottom - rect.top; }

TEST_F(FileDialogWin32, ItOpensCentredAcrossTheScreenAThirdOfTheWayDown)
{
    // Wherever its window is; and at the size the user gave it last, which the dialog itself
    // keeps and only sets once it is made. The rows run in order: the last opens after the one
    // before it was dragged larger.
    const struct {
        const char* Name;
        POINT OwnerAt;
        SIZE Resize;
    } rows[] = {
        {"owner at the top left", {0, 0}, {}},
        {"owner at the bottom right, the dialog made larger", {700, 600}, {700, 500}},
        {"the next time, at the larger size", {700, 600}, {}},
    };
    SIZE last{};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        SetWindowPos(Owner, nullptr, row.OwnerAt.x, row.OwnerAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        TOpenDialog dialog;
        dialog.Filter = kFilter;
        dialog.InitialDir = Folder;

        TShown shown;
        TAnswer answer{0, "", false, row.Resize};
        EXPECT_FALSE(RunDialog(dialog, Owner, answer, shown));
        EXPECT_TRUE(shown.Sizable);
        const RECT& frame = shown.Frame;
        const RECT& screen = shown.Screen;
        EXPECT_EQ(frame.left, screen.left + (Width(screen) - Width(frame)) / 2);
        EXPECT_EQ(frame.top, screen.top + (Height(screen) - Height(frame)) / 3);
        if (last.cx) {
            EXPECT_EQ(Width(frame), last.cx);
            EXPECT_EQ(Height(frame), last.cy);
        }
        last = row.Resize;
    }
}

TEST_F(FileDialogWin32, AConfirmedChoiceGivesItsPathAndFilterAndTheWorkingFolderFollows)
{
    // The dialog shows another folder, and the user types the film's whole path.
    const std::string other = Folder + "\\other";
    ASSERT_TRUE(CreateDirectoryA(other.c_str(), nullptr));
    TOpenDialog dialog;
    dialog.Filter = kFilter;
    dialog.InitialDir = other;

    TShown shown;
    EXPECT_TRUE(RunDialog(dialog, Owner, {2, Film, true}, shown));
    EXPECT_EQ(shown.Owner, Owner);
    // Each pair's description, once, and not its patterns.
    EXPECT_EQ(shown.Filters, (std::vector<std::string>{"supported files", "all files (*.*)"}));
    EXPECT_EQ(shown.Filter, 1);
    EXPECT_EQ(shown.Folder, other);
    EXPECT_EQ(dialog.FileName, Film);
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_EQ(CurrentFolder(), Folder);
}

TEST_F(FileDialogWin32, ACancelledDialogChangesNothing)
{
    TOpenDialog dialog;
    dialog.Filter = kFilter;
    dialog.InitialDir = Folder;
    dialog.FileName = "C:\\films\\earlier.avi";
    dialog.FilterIndex = 2;

    TShown shown;
    EXPECT_FALSE(RunDialog(dialog, Owner, {1, Film, false}, shown));
    // The name box holds the last confirmed choice, and the filter chosen with it stays.
    EXPECT_EQ(shown.Name, "earlier.avi");
    EXPECT_EQ(shown.Filter, 2);
    EXPECT_EQ(dialog.FileName, "C:\\films\\earlier.avi");
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_EQ(dialog.InitialDir, Folder);
    EXPECT_EQ(CurrentFolder(), Started);
}

TEST_F(FileDialogWin32, AStartingLocationNamingAFileOpensInItsFolder)
{
    for (const std::string& start : {Folder + "\\gone.avi", Film}) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(SetCurrentDirectoryA(Started.c_str()));
        TOpenDialog dialog;
        dialog.Filter = kFilter;
        dialog.InitialDir = start;
        dialog.FileName = "C:\\elsewhere\\a film.avi";

        TShown shown;
        EXPECT_TRUE(RunDialog(dialog, Owner, {0, "", true}, shown));
        EXPECT_EQ(shown.Folder, Folder);
        // Open with the name as it stands takes the file of that name in the folder shown.
        EXPECT_EQ(dialog.FileName, Film);
    }
}

TEST_F(FileDialogWin32, ATypedNameOfAFileThatDoesNotExistIsTaken)
{
    TOpenDialog dialog;
    dialog.Filter = kFilter;
    dialog.InitialDir = Folder;

    TShown shown;
    EXPECT_TRUE(RunDialog(dialog, Owner, {0, "new film.avi", true}, shown));
    EXPECT_EQ(dialog.FileName, Folder + "\\new film.avi");
    EXPECT_EQ(CurrentFolder(), Folder);
}

} // namespace

// A file whose name the ANSI code page cannot hold (Cyrillic on a Western system) comes back by
// its short name, which names that file, and not with stand-ins that name none; the working
// folder is the file's.
TEST_F(FileDialogWin32, AFileOfANameOutsideTheCodePageComesByItsShortName)
{
    const std::wstring name = L"\x0444\x0438\x043B\x044C\x043C.avi";
    const std::wstring inside = L"\x043F\x0430\x043F\x043A\x0430";
    const std::wstring folder = std::wstring(Folder.begin(), Folder.end()) + L"\\" + inside;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const HANDLE made = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    TOpenDialog dialog;
    dialog.Filter = kFilter;
    dialog.InitialDir = Folder;

    TShown shown;
    EXPECT_TRUE(RunDialog(dialog, Owner, {2, "", true, {}, folder + L"\\" + name}, shown));

    EXPECT_EQ(dialog.FileName.find('?'), std::string::npos) << dialog.FileName;
    EXPECT_TRUE(FileExists(dialog.FileName)) << dialog.FileName;
    wchar_t wide[MAX_PATH] = {}, found[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, dialog.FileName.c_str(), -1, wide, MAX_PATH);
    GetLongPathNameW(wide, found, MAX_PATH);
    EXPECT_EQ(std::wstring(found), folder + L"\\" + name);
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    GetLongPathNameW(current, current, MAX_PATH);
    EXPECT_EQ(std::wstring(current), folder);
}
