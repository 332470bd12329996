// The movie folder picker of the Windows build under wine, over folders the tests make in the
// prefix's desktop folder: the tree the shell gives, OK and its ways out, the menu and renaming
// in place, and where everything is. Each test is driven by window messages and input inside
// the picker's own modal loop.
#include "core/Layout.h"
#include "tests/SettingsDialogCases.h"
#include "tests/Win32TestKit.h"
#include "win32/Unit3.h"
#include "win32/Win32Controls.h"
#include "win32/Win32Modal.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder names in path, in the order they are stored, with nothing left out.
std::vector<std::string> FoldersOnDisk(const std::string& path)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

// The name the shell shows for one of its special folders, such as the computer's drive list.
std::string ShellName(int folder)
{
    ITEMIDLIST* list = nullptr;
    if (FAILED(SHGetFolderLocation(nullptr, folder, nullptr, 0, &list)))
        return {};
    SHFILEINFOA info{};
    SHGetFileInfoA(reinterpret_cast<LPCSTR>(list), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME);
    CoTaskMemFree(list);
    return info.szDisplayName;
}

// The steps a test runs inside the picker's modal loop, one per timer message: a timer message
// comes only when no other message is waiting, so each step finds the ones before it handled.
std::vector<std::function<void()>> gSteps;
std::size_t gStep = 0;
HWND gPicker = nullptr;
// Set where the steps left the picker open, and it was closed from its close box after them.
bool gLeftOpen = false;

void CALLBACK NextStep(HWND, UINT, UINT_PTR, DWORD)
{
    // Counted before it runs: a step that opens a menu is followed by the next inside the
    // menu's own loop.
    if (gStep < gSteps.size()) {
        gSteps[gStep++]();
    } else if (!gLeftOpen) {
        gLeftOpen = true;
        PostMessageA(gPicker, WM_CLOSE, 0, 0);
    }
}

void Press(HWND control, WPARAM key)
{
    PostMessageA(control, WM_KEYDOWN, key, 0);
    PostMessageA(control, WM_KEYUP, key, 0xC0000000);
}

// Keys as the keyboard gives them, to whatever has the focus.
void Type(const std::vector<WORD>& keys)
{
    std::vector<INPUT> input;
    for (const WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        INPUT up = down;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(down);
        input.push_back(up);
    }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// A click as the mouse gives it, at a point of the client area of window.
void Click(HWND window, POINT at, bool right)
{
    ClientToScreen(window, &at);
    SetCursorPos(at.x, at.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

// The settings dialog as the picker sees it: a window to be shown over, with its movie-folder
// field.
struct TSettingsWindow {
    TSettingsWindow()
    {
        Window = CreateWindowExA(0, "STATIC", "settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        Edit2.Handle = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 8, 8, 300, 21, Window, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
    }
    ~TSettingsWindow() { DestroyWindow(Window); }
    HWND Window;
    TWin32EditBox Edit2;
};

// The prefix's desktop folder with two visible folders, one below the first, a hidden folder
// and a file, all of which go again at the end. The desktop also shows the shell's own items
// (the computer, the file system's root, the trash), which are no folders of the desktop's.
class FolderPickerWin32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        char path[MAX_PATH];
        ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_DESKTOP | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path),
                  S_OK);
        Desktop = path;
        ASSERT_TRUE(IsFolder(Desktop));
        Make("Movies");
        Make("Movies\\Old");
        Make("Music");
        Make(".hidden");
        ASSERT_TRUE(SetFileAttributesA(In(".hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(GetFileAttributesA(In(".hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN);
        const HANDLE file = CreateFileA(In("notes.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        Made.push_back("notes.txt");
    }

    void TearDown() override
    {
        Picker.reset();
        for (const std::string& name : Made) {
            std::error_code ignored;
            std::filesystem::remove_all(In(name), ignored);
        }
    }

    std::string In(const std::string& relative) const { return Desktop + "\\" + relative; }

    // A folder on the desktop, or below one made before; a top-level one goes at the end.
    void Make(const std::string& relative)
    {
        ASSERT_TRUE(CreateDirectoryA(In(relative).c_str(), nullptr)) << relative;
        if (relative.find('\\') == std::string::npos)
            Made.push_back(relative);
    }

    // As at start-up, and filled as its first showing fills it.
    void MakePicker()
    {
        Picker = std::make_unique<Tsetdir>(Settings.Edit2, Settings.Window);
        Picker->ShellTreeView1.Fill();
    }

    // Shows the picker and runs steps inside it, each of which must find it still open; true
    // when it closed with OK.
    bool ShowWith(std::vector<std::function<void()>> steps)
    {
        gSteps = std::move(steps);
        gStep = 0;
        gLeftOpen = false;
        gPicker = Picker->Handle();
        const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &NextStep);
        const bool ok = Picker->ShowModal(Settings.Window);
        KillTimer(nullptr, timer);
        EXPECT_EQ(gStep, gSteps.size()) << "the picker closed before its last step";
        return ok;
    }

    HWND Tree() const { return Picker->ShellTreeView1.Handle(); }

    // Each control of the layout as the picker makes it; where it is and its caption are the
    // layout's.
    struct TControlCase {
        const char* name;
        HWND control;
        const char* className;
    };
    std::vector<TControlCase> ControlCases() const
    {
        return {
            {"ShellTreeView1", Tree(), "SysTreeView32"},
            {"OKBtn", Picker->OKBtn, "Button"},
            {"CancelBtn", Picker->CancelBtn, "Button"},
        };
    }
    HWND Control(std::string_view name) const
    {
        for (const TControlCase& row : ControlCases())
            if (name == row.name)
                return row.control;
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }
    HTREEITEM Top() const { return TreeView_GetRoot(Tree()); }

    std::string Label(HTREEITEM item) const
    {
        char text[MAX_PATH] = {};
        TVITEMA data{};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = sizeof text;
        SendMessageA(Tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        return text;
    }

    TVITEMA Item(HTREEITEM item) const
    {
        TVITEMA data{};
        data.mask = TVIF_CHILDREN | TVIF_STATE | TVIF_IMAGE;
        data.stateMask = TVIS_EXPANDED | TVIS_SELECTED | TVIS_DROPHILITED;
        data.hItem = item;
        SendMessageA(Tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        return data;
    }

    std::vector<HTREEITEM> Children(HTREEITEM parent) const
    {
        std::vector<HTREEITEM> items;
        for (HTREEITEM item = TreeView_GetChild(Tree(), parent); item; item = TreeView_GetNextSibling(Tree(), item))
            items.push_back(item);
        return items;
    }

    std::vector<std::string> Names(HTREEITEM parent) const
    {
        std::vector<std::string> names;
        for (HTREEITEM item : Children(parent))
            names.push_back(Label(item));
        return names;
    }

    // The names under the desktop node that are folders in the desktop folder, in the tree's order.
    std::string DesktopFolderNames() const
    {
        std::vector<std::string> names;
        for (const std::string& name : Names(Top()))
            if (name.find_first_of("\\/") == std::string::npos && IsFolder(In(name)))
                names.push_back(name);
        return Joined(names);
    }

    HTREEITEM Child(HTREEITEM parent, const std::string& name) const
    {
        for (HTREEITEM item : Children(parent))
            if (Label(item) == name)
                return item;
        return nullptr;
    }

    void Select(HTREEITEM item) const { TreeView_SelectItem(Tree(), item); }
    void Expand(HTREEITEM item) const { TreeView_Expand(Tree(), item, TVE_EXPAND); }

    POINT CentreOf(HTREEITEM item) const
    {
        RECT label{};
        TreeView_GetItemRect(Tree(), item, &label, TRUE);
        return {(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    }

    // Edits a name in place as the user does: F2, the new name typed, then Enter (or end).
    std::vector<std::function<void()>> RenameSteps(const std::function<HTREEITEM()>& item, const std::string& name,
                                                   WPARAM end = VK_RETURN)
    {
        return {
            [this, item] {
                SetFocus(Tree());
                Select(item());
                Press(Tree(), VK_F2);
            },
            [this, name, end] {
                const HWND edit = TreeView_GetEditControl(Tree());
                ASSERT_NE(edit, nullptr) << "no name being edited";
                SetWindowTextA(edit, name.c_str());
                Press(edit, end);
            },
        };
    }

    std::string Desktop;
    std::vector<std::string> Made;
    TSettingsWindow Settings;
    std::unique_ptr<Tsetdir> Picker;
};

TEST_F(FolderPickerWin32, IsAFixedDialogWithTheCaptionAndClientAreaOfTheLayout)
{
    MakePicker();
    ExpectFixedDialog(Picker->Handle(), "Tsetdir", kSetdirLayout.Caption, kSetdirLayout.ClientWidth,
                      kSetdirLayout.ClientHeight);
}

TEST_F(FolderPickerWin32, ControlsAreWhereTheLayoutPutsThemInMSSansSerifOf8Points)
{
    MakePicker();
    const std::vector<TControlCase> rows = ControlCases();
    EXPECT_EQ(rows.size(), kSetdirLayout.Controls.size());
    for (const TControlCase& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(IsWindow(row.control));
        ExpectLaidOut(row.control, Picker->Handle(), kSetdirLayout, row);
        ExpectDialogFont(row.control);
    }

    EXPECT_EQ(GetWindowLongPtrA(Picker->OKBtn, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetDlgCtrlID(Picker->OKBtn), IDOK);
    EXPECT_EQ(GetWindowLongPtrA(Picker->CancelBtn, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(GetDlgCtrlID(Picker->CancelBtn), IDCANCEL);
}

TEST_F(FolderPickerWin32, TheTreeHasNoLineOrButtonAtItsTopEditsNamesAndIndents19)
{
    MakePicker();
    const LONG_PTR style = GetWindowLongPtrA(Tree(), GWL_STYLE);
    EXPECT_EQ(style & (TVS_HASLINES | TVS_HASBUTTONS | TVS_EDITLABELS | WS_TABSTOP),
              TVS_HASLINES | TVS_HASBUTTONS | TVS_EDITLABELS | WS_TABSTOP);
    EXPECT_EQ(style & TVS_LINESATROOT, 0);
    EXPECT_TRUE(GetWindowLongPtrA(Tree(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    ExpectScaled(SendMessageA(Tree(), TVM_GETINDENT, 0, 0), 19, "indent");
}

TEST_F(FolderPickerWin32, TabGoesFromOkToCancelToTheTree)
{
    MakePicker();
    std::vector<HWND> order;
    for (const char* name : kSetdirLayout.TabOrder)
        order.push_back(Control(name));
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetNextDlgTabItem(Picker->Handle(), order[i], FALSE), order[(i + 1) % order.size()]);
    }
}

// Reading the shell's folders is the dearest part of start-up, so it waits for the first showing.
TEST_F(FolderPickerWin32, TheTreeIsFilledWhenThePickerIsFirstShown)
{
    Picker = std::make_unique<Tsetdir>(Settings.Edit2, Settings.Window);
    EXPECT_EQ(TreeView_GetCount(Tree()), 0u);
    std::size_t shown = 0;
    ShowWith({[&] {
        shown = TreeView_GetCount(Tree());
        PostMessageA(Picker->Handle(), WM_CLOSE, 0, 0);
    }});
    EXPECT_GT(shown, 1u);
    EXPECT_EQ(TreeView_GetSelection(Tree()), Top());
    EXPECT_EQ(Picker->ShellTreeView1.SelectedPath(), Desktop);
}

TEST_F(FolderPickerWin32, TheDesktopAloneIsOnTopExpandedAndSelected)
{
    MakePicker();
    const HTREEITEM top = Top();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(TreeView_GetNextSibling(Tree(), top), nullptr);
    EXPECT_EQ(Label(top), ShellName(CSIDL_DESKTOP));
    EXPECT_EQ(TreeView_GetSelection(Tree()), top);
    EXPECT_TRUE(Item(top).state & TVIS_EXPANDED);
    EXPECT_EQ(Picker->ShellTreeView1.SelectedPath(), Desktop);
}

TEST_F(FolderPickerWin32, TheDesktopShowsItsVisibleFoldersInTheShellsOrder)
{
    // Made out of order, with cases that sort otherwise byte by byte, and an underscore, which
    // the shell sorts before the letters but the disk's own listing under wine puts last.
    Make("Zebra");
    Make("b");
    Make("_extras");
    Make("apple");
    MakePicker();
    EXPECT_EQ(DesktopFolderNames(), "_extras,apple,b,Movies,Music,Zebra");
    for (const char* absent : {".hidden", "notes.txt"}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(Child(Top(), absent), nullptr);
    }
}

TEST_F(FolderPickerWin32, FoldersShowTheShellsIconsFromItsImageList)
{
    MakePicker();
    SHFILEINFOA info{};
    const auto systemList = SHGetFileInfoA(In("Movies").c_str(), 0, &info, sizeof info,
                                           SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    ASSERT_NE(systemList, 0u);
    EXPECT_EQ(SendMessageA(Tree(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0), static_cast<LRESULT>(systemList));
    EXPECT_EQ(Item(Child(Top(), "Movies")).iImage, info.iIcon);

    ITEMIDLIST* desktop = nullptr;
    ASSERT_EQ(SHGetFolderLocation(nullptr, CSIDL_DESKTOP, nullptr, 0, &desktop), S_OK);
    SHGetFileInfoA(reinterpret_cast<LPCSTR>(desktop), 0, &info, sizeof info,
                   SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    CoTaskMemFree(desktop);
    EXPECT_EQ(Item(Top()).iImage, info.iIcon);
    EXPECT_NE(Item(Top()).iImage, Item(Child(Top(), "Movies")).iImage);
}

// Filled once as the picker is made: a folder made on the desktop later is not listed, but a
// level below is read when it is first opened, and kept from then on.
TEST_F(FolderPickerWin32, ADeeperLevelIsReadWhenFirstOpenedAndThenKept)
{
    MakePicker();
    Make("Later");
    Make("Movies\\New");
    const HTREEITEM movies = Child(Top(), "Movies");
    ASSERT_NE(movies, nullptr);
    EXPECT_EQ(Child(Top(), "Later"), nullptr);
    EXPECT_TRUE(Children(movies).empty());
    EXPECT_EQ(Item(movies).cChildren, 1);

    Expand(movies);
    EXPECT_EQ(Joined(Names(movies)), "New,Old");
    EXPECT_TRUE(Item(movies).state & TVIS_EXPANDED);

    Make("Movies\\Newer");
    TreeView_Expand(Tree(), movies, TVE_COLLAPSE);
    Expand(movies);
    EXPECT_EQ(Joined(Names(movies)), "New,Old");

    // A folder with no folders in it loses its button once it is opened.
    const HTREEITEM music = Child(Top(), "Music");
    Expand(music);
    EXPECT_TRUE(Children(music).empty());
    EXPECT_EQ(Item(music).cChildren, 0);

    Select(Child(movies, "New"));
    EXPECT_EQ(Picker->ShellTreeView1.SelectedPath(), In("Movies\\New"));
}

// OK writes the chosen folder into the settings dialog's field, and closes the picker.
TEST_F(FolderPickerWin32, OkWritesTheSelectedFolderIntoTheMovieField)
{
    const std::string computer = ShellName(CSIDL_DRIVES);
    const struct {
        const char* name;
        std::function<void()> choose;
        std::string written;
    } rows[] = {
        {"untouched, the desktop folder", [] {}, Desktop},
        {"a desktop folder", [this] { Select(Child(Top(), "Music")); }, In("Music")},
        {"a folder below that",
         [this] {
             const HTREEITEM movies = Child(Top(), "Movies");
             Expand(movies);
             Select(Child(movies, "Old"));
         },
         In("Movies\\Old")},
        // The computer's drive list has no path: its name is written, as the shell shows it.
        {"a virtual folder", [this, computer] { Select(Child(Top(), computer)); }, computer},
        {"nothing", [this] { Select(nullptr); }, ""},
    };
    ASSERT_FALSE(computer.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakePicker();
        Settings.Edit2.SetText("C:\\before");
        const bool ok = ShowWith({
            [&] { row.choose(); },
            [&] { SendMessageA(Picker->OKBtn, BM_CLICK, 0, 0); },
        });
        EXPECT_TRUE(ok);
        EXPECT_FALSE(IsWindowVisible(Picker->Handle()));
        EXPECT_EQ(Settings.Edit2.Text(), row.written);
    }
}

TEST_F(FolderPickerWin32, EnterInTheTreeIsOk)
{
    MakePicker();
    const bool ok = ShowWith({
        [&] {
            SetFocus(Tree());
            Select(Child(Top(), "Movies"));
        },
        [&] { Press(Tree(), VK_RETURN); },
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Settings.Edit2.Text(), In("Movies"));
}

// The rows every front end's picker shares, with their folders made on this desktop under the
// last name of their path; the desktop's own row is the top node.
TEST_F(FolderPickerWin32, TheSharedPickerRows)
{
    for (const TPickerCase& row : kPickerCases) {
        SCOPED_TRACE(row.name);
        std::optional<std::string> folder;
        if (row.selected) {
            const std::string name = row.selected->substr(row.selected->rfind('/') + 1);
            if (name != "Desktop") {
                folder = name;
                Make(name);
            }
        }
        MakePicker();
        Settings.Edit2.SetText(row.before);
        ShowWith({
            [&] {
                if (!row.selected)
                    Select(nullptr);
                else if (folder)
                    Select(Child(Top(), *folder));
            },
            [&] { SendMessageA(Picker->OKBtn, BM_CLICK, 0, 0); },
        });
        const std::string written = !row.selected ? "" : folder ? In(*folder) : Desktop;
        EXPECT_EQ(Settings.Edit2.Text(), written);
        // And so as the row has it, where the row's folder is the desktop's.
        if (row.selected && !folder) {
            EXPECT_EQ(row.after, *row.selected);
        }
        if (!row.selected) {
            EXPECT_EQ(Settings.Edit2.Text(), row.after);
        }
    }
}

TEST_F(FolderPickerWin32, CancelEscapeAndTheCloseBoxLeaveTheMovieField)
{
    const struct {
        const char* name;
        std::function<void()> close;
    } rows[] = {
        {"Cancel", [this] { SendMessageA(Picker->CancelBtn, BM_CLICK, 0, 0); }},
        {"Escape in the tree", [this] { Press(Tree(), VK_ESCAPE); }},
        {"Escape on OK", [this] { Press(Picker->OKBtn, VK_ESCAPE); }},
        {"the close box", [this] { PostMessageA(Picker->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakePicker();
        Settings.Edit2.SetText("C:\\before");
        const bool ok = ShowWith({
            [&] {
                SetFocus(Tree());
                Select(Child(Top(), "Music"));
            },
            [&] { row.close(); },
        });
        EXPECT_FALSE(ok);
        EXPECT_FALSE(gLeftOpen);
        EXPECT_EQ(Settings.Edit2.Text(), "C:\\before");
    }
}

// Centred at first, the focus on OK; the next showing is where the picker was left, with the
// focus, the open folders and the selection as they were.
TEST_F(FolderPickerWin32, KeepsItsPlaceFocusExpansionAndSelectionBetweenShowings)
{
    MakePicker();
    RECT first{}, second{};
    HWND firstFocus = nullptr, secondFocus = nullptr;
    ShowWith({
        [&] {
            GetWindowRect(Picker->Handle(), &first);
            firstFocus = GetFocus();
            SetWindowPos(Picker->Handle(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            const HTREEITEM movies = Child(Top(), "Movies");
            Expand(movies);
            SetFocus(Tree());
            Select(Child(movies, "Old"));
        },
        [&] { Press(Tree(), VK_ESCAPE); },
    });
    EXPECT_EQ(firstFocus, Picker->OKBtn);
    EXPECT_EQ(first.left, (GetSystemMetrics(SM_CXSCREEN) - (first.right - first.left)) / 2);
    EXPECT_EQ(first.top, (GetSystemMetrics(SM_CYSCREEN) - (first.bottom - first.top)) / 2);

    const bool ok = ShowWith({
        [&] {
            GetWindowRect(Picker->Handle(), &second);
            secondFocus = GetFocus();
        },
        [&] { SendMessageA(Picker->OKBtn, BM_CLICK, 0, 0); },
    });
    EXPECT_EQ(second.left, 30);
    EXPECT_EQ(second.top, 40);
    EXPECT_EQ(secondFocus, Tree());
    EXPECT_TRUE(Item(Child(Top(), "Movies")).state & TVIS_EXPANDED);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Settings.Edit2.Text(), In("Movies\\Old"));
}

// The menu is the shell's, for the folder under the mouse; the folder OK takes stays the same.
TEST_F(FolderPickerWin32, ARightClickShowsTheShellsMenuAndLeavesTheSelection)
{
    MakePicker();
    int menuItems = -1;
    bool marked = false;
    HTREEITEM selectedAfter = nullptr;
    const bool ok = ShowWith({
        [&] { Click(Tree(), CentreOf(Child(Top(), "Music")), true); },
        // Inside the menu's own loop, which a right click in the tree has opened.
        [&] {
            const HWND menu = FindWindowA("#32768", nullptr);
            if (menu && IsWindowVisible(menu))
                menuItems = GetMenuItemCount(reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0)));
            marked = Item(Child(Top(), "Music")).state & TVIS_DROPHILITED;
            EndMenu();
        },
        [&] { selectedAfter = TreeView_GetSelection(Tree()); },
        [&] { SendMessageA(Picker->OKBtn, BM_CLICK, 0, 0); },
    });
    EXPECT_GT(menuItems, 0);
    EXPECT_TRUE(marked) << "the folder the menu is for is marked while it is up";
    EXPECT_EQ(selectedAfter, Top());
    EXPECT_FALSE(Item(Child(Top(), "Music")).state & TVIS_DROPHILITED);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Settings.Edit2.Text(), Desktop);
}

// The menu key opens the menu of the selected folder, below it; its Rename edits the name in place.
TEST_F(FolderPickerWin32, TheMenuKeyOpensTheSelectedFoldersMenuWhoseRenameEditsInPlace)
{
    MakePicker();
    int menuItems = -1;
    std::string editing;
    ShowWith({
        [&] {
            SetFocus(Tree());
            Select(Child(Top(), "Movies"));
            Type({VK_APPS});
        },
        [&] {
            const HWND menu = FindWindowA("#32768", nullptr);
            if (menu && IsWindowVisible(menu))
                menuItems = GetMenuItemCount(reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0)));
            // The shell's "&Rename".
            Type({'R'});
        },
        [&] {
            const HWND edit = TreeView_GetEditControl(Tree());
            ASSERT_NE(edit, nullptr) << "no name being edited";
            editing = WindowText(edit);
            SetWindowTextA(edit, "Films");
            Press(edit, VK_RETURN);
        },
        [&] { SendMessageA(Picker->OKBtn, BM_CLICK, 0, 0); },
    });
    Made.push_back("Films");
    EXPECT_GT(menuItems, 0);
    EXPECT_EQ(editing, "Movies");
    EXPECT_TRUE(IsFolder(In("Films\\Old")));
    EXPECT_EQ(Settings.Edit2.Text(), In("Films"));
}

// The same click with the left button does move the selection: the click lands on the folder.
TEST_F(FolderPickerWin32, ALeftClickSelectsTheFolderUnderTheMouse)
{
    MakePicker();
    ShowWith({
        [&] { Click(Tree(), CentreOf(Child(Top(), "Music")), false); },
        [&] { SendMessageA(Picker->OKBtn, BM_CLICK, 0, 0); },
    });
    EXPECT_EQ(Settings.Edit2.Text(), In("Music"));
}

// Movies is opened first, so that the folder below it was read under the old name.
TEST_F(FolderPickerWin32, ARenameInPlaceRenamesTheFolderOnDiskOrKeepsTheOldName)
{
    const struct {
        const char* name;
        std::string typed;
        std::string folders; // the desktop's folders after, in the tree and on disk
        std::string old;     // where Old is after
        WPARAM end = VK_RETURN;
    } rows[] = {
        {"a new name", "Films", "Films,Music", "Films\\Old"},
        {"a new name, then Escape", "Films", "Movies,Music", "Movies\\Old", VK_ESCAPE},
        // Handed to the shell, whose rename under wine keeps the case a Linux disk has; the tree
        // shows the name on disk, not the one typed.
        {"a change of case", "movies", "Movies,Music", "Movies\\Old"},
        {"a sibling's name", "Music", "Movies,Music", "Movies\\Old"},
        {"an existing file's name", "notes.txt", "Movies,Music", "Movies\\Old"},
        {"an empty name", "", "Movies,Music", "Movies\\Old"},
        {"a path", "Music\\Movies", "Movies,Music", "Movies\\Old"},
        {"the same name", "Movies", "Movies,Music", "Movies\\Old"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MakePicker();
        Made.push_back(row.typed);
        std::vector<std::function<void()>> steps = {[&] { Expand(Child(Top(), "Movies")); }};
        for (auto& step : RenameSteps([&] { return Child(Top(), "Movies"); }, row.typed, row.end))
            steps.push_back(step);
        bool open = false;
        HTREEITEM renamed = nullptr;
        steps.push_back([&] {
            open = Picker->Showing();
            renamed = TreeView_GetSelection(Tree());
            Select(Child(renamed, "Old"));
            SendMessageA(Picker->OKBtn, BM_CLICK, 0, 0);
        });
        ShowWith(steps);

        EXPECT_TRUE(open) << "the key ends the editing, not the picker";
        EXPECT_EQ(TreeView_GetEditControl(Tree()), nullptr);
        EXPECT_EQ(DesktopFolderNames(), row.folders);
        std::vector<std::string> onDisk;
        for (const std::string& name : FoldersOnDisk(Desktop))
            if (name != ".hidden")
                onDisk.push_back(name);
        std::sort(onDisk.begin(), onDisk.end(), [](const std::string& a, const std::string& b) {
            return lstrcmpiA(a.c_str(), b.c_str()) < 0;
        });
        EXPECT_EQ(Joined(onDisk), row.folders);
        EXPECT_TRUE(FoldersOnDisk(In("Music")).empty()) << "nothing was moved into Music";
        EXPECT_EQ(Settings.Edit2.Text(), In(row.old));
        EXPECT_TRUE(IsFolder(In(row.old)));

        Picker.reset();
        for (const std::string& name : FoldersOnDisk(Desktop))
            if (name != "Music" && name != ".hidden")
                std::filesystem::remove_all(In(name));
        Make("Movies");
        Make("Movies\\Old");
    }
}

// Neither the desktop nor a folder without a path on disk can be renamed: no name is edited.
TEST_F(FolderPickerWin32, TheDesktopAndVirtualFoldersCannotBeRenamed)
{
    MakePicker();
    const std::string computer = ShellName(CSIDL_DRIVES);
    for (const HTREEITEM item : {Top(), Child(Top(), computer)}) {
        ASSERT_NE(item, nullptr);
        const std::string before = Label(item);
        SCOPED_TRACE(before);
        HWND edit = reinterpret_cast<HWND>(1);
        ShowWith({
            [&] {
                SetFocus(Tree());
                Select(item);
                Press(Tree(), VK_F2);
            },
            [&] { edit = TreeView_GetEditControl(Tree()); },
        });
        EXPECT_EQ(edit, nullptr);
        EXPECT_EQ(Label(item), before);
    }
    EXPECT_TRUE(IsFolder(Desktop));
}

} // namespace
