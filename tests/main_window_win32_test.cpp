// The native main window under wine: its controls and where they are, the tab order, Enter,
// dropped files, Play, the settings dialog, and bytes that are not ASCII, all driven by window
// messages.
#include "core/Layout.h"
#include "core/PlayerArgs.h"
#include "os/Os.h"
#include "tests/FakeControls.h"
#include "tests/MainWindowCases.h"
#include "tests/RecordingLauncher.h"
#include "tests/TestFiles.h"
#include "tests/Win32Steps.h"
#include "tests/Win32TestKit.h"
#include "win32/Unit1.h"
#include "win32/Unit2.h"
#include "win32/Win32Controls.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32Program.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The folder counts as well as the name: the Help row of EnterOnAFocusedButtonClicksIt expects
// man_page.html in this same C:\player.
const std::string kPlayer = "C:\\player\\mplayer.exe";

struct TRig {
    // The body runs after the members are built, so Window is constructed while PlayerPath is not
    // yet set. The expected launches therefore also show that the path is read when something is
    // played, not when the window is made.
    TRig() { State.PlayerPath = kPlayer; }
    TAppState State;
    TRecordingLauncher Launcher;
    TFakeFileDialogs FileDialogs;
    TFakeMessageBoxes MessageBoxes;
    Tmain Window{State, Launcher, FileDialogs, MessageBoxes};
};

// Empties the thread's queue without waiting for more, including messages posted while it runs.
// Messages go through the window's own Dispatch rather than straight to DispatchMessage, so keys
// get the treatment they have in the program's loop.
void Pump(Tmain& window)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        window.Dispatch(message);
}

// Replaces the whole text in one sent message, so the text is in place on return and no key
// messages arise. The A call carries the bytes as ANSI text, which the tests with \xE9 rely on.
void Type(HWND control, const std::string& text)
{
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string MovieArgs(const std::string& video, const std::string& subtitle = "")
{
    std::string args = "-cache 1000 -font \"" + SubtitleFontFile() + "\" -subcp cp1250 ";
    if (!subtitle.empty())
        args += "-sub \"" + subtitle + "\" ";
    return args + "\"" + video + "\"";
}

// Files dropped as the shell hands them over: a DROPFILES block followed by the ANSI names,
// each ended by a NUL, and one more NUL at the end.
void Drop(Tmain& window, const std::vector<std::string>& files)
{
    // For the files a and b this becomes a NUL b NUL NUL, where the second NUL in a row ends the
    // list. An empty list would be a single NUL.
    std::string names;
    for (const std::string& file : files)
        names += file + '\0';
    names += '\0';
    // GHND gives a movable block filled with zeros, so the DROPFILES members not set below are
    // zero, and the block has to be locked to get a pointer to it.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    // pFiles is an offset in bytes from the start of the block, not a pointer, so it stays right
    // wherever the block is locked.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size());
    GlobalUnlock(block);
    // The window frees the block with DragFinish.
    PostMessageA(window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    // Posting only queues the drop. It is handled here, so callers can check the fields and
    // launches as soon as Drop returns.
    Pump(window);
}


// Ties a control's name in the layout to the Tmain member that holds its handle. As a pointer to
// member it belongs to no particular window, so one constant table serves the fresh window of each
// test.
struct TControlCase {
    const char* name;
    HWND Tmain::*control;
    const char* className;
    // The BS_ type expected of a Button, or kNoButton for the rows of another class.
    int buttonType;
};

// Each control of the layout as the window makes it; where it is and its caption are the
// layout's.
const TControlCase kControlCases[] = {
    {"Panel2", &Tmain::Panel2, "TPanel", kNoButton},
    {"GroupBox1", &Tmain::GroupBox1, "Button", BS_GROUPBOX},
    {"Label1", &Tmain::Label1, "Static", kNoButton},
    {"Edit1", &Tmain::Edit1, "Edit", kNoButton},
    {"Button1", &Tmain::Button1, "Button", BS_PUSHBUTTON},
    {"Label2", &Tmain::Label2, "Static", kNoButton},
    {"Edit2", &Tmain::Edit2, "Edit", kNoButton},
    {"Button2", &Tmain::Button2, "Button", BS_PUSHBUTTON},
    {"Label3", &Tmain::Label3, "Static", kNoButton},
    {"Edit4", &Tmain::Edit4, "Edit", kNoButton},
    {"Button5", &Tmain::Button5, "Button", BS_PUSHBUTTON},
    {"CheckBox1", &Tmain::CheckBox1, "Button", BS_AUTOCHECKBOX},
    {"CheckBox2", &Tmain::CheckBox2, "Button", BS_AUTOCHECKBOX},
    {"CheckBox3", &Tmain::CheckBox3, "Button", BS_AUTOCHECKBOX},
    {"Panel1", &Tmain::Panel1, "TPanel", kNoButton},
    {"Button3", &Tmain::Button3, "Button", BS_PUSHBUTTON},
    {"GroupBox2", &Tmain::GroupBox2, "Button", BS_GROUPBOX},
    {"Edit5", &Tmain::Edit5, "Edit", kNoButton},
    {"Button6", &Tmain::Button6, "Button", BS_PUSHBUTTON},
    {"Edit3", &Tmain::Edit3, "Edit", kNoButton},
    {"Button4", &Tmain::Button4, "Button", BS_PUSHBUTTON},
};

// Finds a handle by the layout's name for the control. An unknown name fails the test but does not
// stop it, since gtest's ASSERT macros cannot be used in a function that returns a value; the
// caller goes on with a null handle.
HWND Control(const Tmain& window, std::string_view name)
{
    for (const TControlCase& row : kControlCases)
        if (name == row.name)
            return window.*row.control;
    ADD_FAILURE() << "no control " << name;
    return nullptr;
}

TEST(MainWindowWin32, IsAFixedWindowWithTheClientAreaOfTheLayout)
{
    TRig rig;
    const HWND window = rig.Window.Handle();
    EXPECT_EQ(ClassOf(window), "Tmain");
    EXPECT_EQ(WindowText(window), kMainLayout.Caption);
    RECT client;
    GetClientRect(window, &client);
    ExpectScaled(client.right - client.left, kMainLayout.ClientWidth, "client width");
    ExpectScaled(client.bottom - client.top, kMainLayout.ClientHeight, "client height");
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // WS_CAPTION is itself two bits, so the masked style is compared with the whole mask; a test
    // for non-zero would pass with only one of the bits set.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST(MainWindowWin32, ControlsAreWhereTheLayoutPutsThem)
{
    TRig rig;
    // The loop walks the table, not the layout, so a control added to the layout alone would go
    // unchecked without this comparison of the counts.
    EXPECT_EQ(std::size(kControlCases), kMainLayout.Controls.size());
    for (const TControlCase& row : kControlCases) {
        SCOPED_TRACE(row.name);
        const HWND control = rig.Window.*row.control;
        // Stops the test here, because the checks below measure the control and mean nothing
        // without a window.
        ASSERT_TRUE(IsWindow(control));
        const RECT rect = ExpectLaidOut(control, rig.Window.Handle(), kMainLayout, row);
        const TControlLayout& laidOut = kMainLayout.Control(row.name);
        if (laidOut.Kind == TControlKind::Label) {
            // As large as its text, which ends before its field.
            EXPECT_GT(rect.right - rect.left, 0);
            EXPECT_LT(rect.right, OnScreen(kMainLayout.ClientPlace(laidOut.LabelFor).Left));
        }
    }
}

TEST(MainWindowWin32, NoControlIsUnderTheFrameItSitsIn)
{
    TRig rig;
    ExpectNothingUnderAFrame(rig.Window.Handle());
}

TEST(MainWindowWin32, EveryControlIsInMSSansSerifOf8Points)
{
    TRig rig;
    for (const TControlCase& row : kControlCases) {
        SCOPED_TRACE(row.name);
        ExpectDialogFont(rig.Window.*row.control);
    }
}

TEST(MainWindowWin32, TheCommandLineBoxIsReadOnlyAndTheOthersAreNot)
{
    TRig rig;
    EXPECT_TRUE(GetWindowLongA(rig.Window.Edit3, GWL_STYLE) & ES_READONLY);
    for (HWND edit : {rig.Window.Edit1, rig.Window.Edit2, rig.Window.Edit4, rig.Window.Edit5})
        EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
}

TEST(MainWindowWin32, TabGoesThroughTheControlsInTheirOrder)
{
    TRig rig;
    std::vector<HWND> order;
    for (const char* name : kMainLayout.TabOrder)
        order.push_back(Control(rig.Window, name));
    HWND at = order[0];
    // One step more than there are gaps: with three stops the steps expect order[1], order[2] and
    // then order[0] again. Coming back to the start after exactly that many steps shows that no
    // control outside the list is a tab stop.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        SCOPED_TRACE(i);
        // Asks for the next stop without moving the focus, so the window need not be shown. The
        // walk goes on from the control found, not the one expected, so one misplaced control can
        // fail several steps.
        at = GetNextDlgTabItem(rig.Window.Handle(), at, FALSE);
        EXPECT_EQ(at, order[i % order.size()]);
    }
}

// What is painted, read back from the screen: inside the group boxes, beside the check boxes and
// under the captions the window shows its face colour, not the black of nothing painted.
TEST(MainWindowWin32, EmptyPlacesShowTheFaceColour)
{
    TRig rig;
    ShowWindow(rig.Window.Handle(), SW_SHOW);
    // Paints the window's own area at once if it needs it; the paint messages still waiting for
    // the controls are handled by Pump. Reading pixels before both are done could find places not
    // yet painted.
    UpdateWindow(rig.Window.Handle());
    Pump(rig.Window);
    // The points are read as plain client pixels, without the scaling the layout checks apply.
    // They were picked to miss text and boxes, so moving controls in the layout can mean moving
    // these too.
    const struct {
        const char* name;
        POINT at; // in the client area
    } places[] = {
        {"inside Movie, right of the check boxes", {420, 170}},
        {"inside URL, below its box", {300, 250}},
        {"outside the groups, left of the command line", {12, 300}},
        {"in the fullscreen box, right of its caption", {100, 160}},
        {"before the video caption", {34, 31}},
    };
    HDC dc = GetDC(rig.Window.Handle());
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        // GetPixel gives CLR_INVALID for a point outside the clipping region, which is no system
        // colour and so fails the row as well.
        EXPECT_EQ(GetPixel(dc, place.at.x, place.at.y), GetSysColor(COLOR_BTNFACE));
    }
    ReleaseDC(rig.Window.Handle(), dc);
}

TEST(MainWindowWin32, TheFocusStartsInTheVideoBoxAndComesBackWhereItWas)
{
    TRig rig;
    ShowWindow(rig.Window.Handle(), SW_SHOW);
    Pump(rig.Window);
    EXPECT_EQ(GetFocus(), rig.Window.Edit1);

    SetFocus(rig.Window.Edit5);
    // A second top-level window of this same thread, since SetActiveWindow works on windows of the
    // calling thread. It has no owner, so it is independent of the main window.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SetActiveWindow(other);
    Pump(rig.Window);
    // Shows that the focus really left. Without this the last check would also pass if activating
    // the other window had done nothing.
    EXPECT_NE(GetFocus(), rig.Window.Edit5);
    SetActiveWindow(rig.Window.Handle());
    Pump(rig.Window);
    EXPECT_EQ(GetFocus(), rig.Window.Edit5);
    DestroyWindow(other);
}

// Alt and a letter as the keyboard sends them, through the window's own loop.
void PressAlt(Tmain& window, char letter)
{
    // In order: Alt down, letter down, letter up, Alt up. The first and last entries are Alt and
    // the middle two the letter, and the last two are releases.
    INPUT keys[4] = {};
    for (INPUT& key : keys)
        key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[3].ki.wVk = VK_MENU;
    // Virtual-key codes of letters are their ASCII capitals, and clearing bit 0x20 makes a small
    // letter a capital: 'q' is 0x71 and becomes 0x51. This holds for letters alone; the digit '1'
    // would turn from 0x31 into 0x11.
    keys[1].ki.wVk = keys[2].ki.wVk = static_cast<WORD>(letter & ~0x20);
    keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    // SendInput returns how many events it put in. A failure here leaves this function but not the
    // test that called it.
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    // Until the Alt's release has come through.
    WaitUntil([&] {
        Pump(window);
        return (GetAsyncKeyState(VK_MENU) & 0x8000) == 0 && GetQueueStatus(QS_KEY) == 0;
    });
    Pump(window);
}

// Alt with a label's letter goes to its field, the URL group's to the URL, a check box's ticks
// it, Play's plays; a letter that is no shortcut types nothing.
TEST(MainWindowWin32, AltWithACaptionsLetterReachesItsControl)
{
    TRig rig;
    ShowWindow(rig.Window.Handle(), SW_SHOW);
    SetForegroundWindow(rig.Window.Handle());
    Pump(rig.Window);
    for (const TControlLayout& control : kMainLayout.Controls) {
        if (control.Kind != TControlKind::Label && control.Kind != TControlKind::GroupBox)
            continue;
        if (!control.Shortcut)
            continue;
        SCOPED_TRACE(control.Name);
        // Starts from a button that no caption in this loop leads to, so a shortcut that does
        // nothing leaves the focus there and fails the check.
        SetFocus(rig.Window.Button4);
        PressAlt(rig.Window, control.Shortcut);
        // A caption that names no field has an empty LabelFor, whose first character is NUL;
        // Edit5, the URL box, is then expected.
        EXPECT_EQ(GetFocus(), Control(rig.Window, *control.LabelFor ? control.LabelFor : "Edit5"));
    }
    for (const char* box : {"CheckBox1", "CheckBox2", "CheckBox3"}) {
        SCOPED_TRACE(box);
        const HWND check = Control(rig.Window, box);
        PressAlt(rig.Window, kMainLayout.Control(box).Shortcut);
        EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    }
    Type(rig.Window.Edit1, "C:\\films\\a.avi");
    SetFocus(rig.Window.Edit1);
    PressAlt(rig.Window, 'q');
    EXPECT_EQ(WindowText(rig.Window.Edit1), "C:\\films\\a.avi") << "Alt+Q typed into the field";
    PressAlt(rig.Window, kMainLayout.Control("Button3").Shortcut);
    // The count covers the whole test, so it also shows that none of the shortcuts pressed earlier
    // started the player.
    EXPECT_EQ(rig.Launcher.Launches.size(), 1u);
}

// With the manifest's common controls, Ctrl+A in a field selects all its text, as users expect of
// a Windows edit box; the classic ones select nothing.
TEST(MainWindowWin32, CtrlASelectsAllOfAField)
{
    TRig rig;
    ShowWindow(rig.Window.Handle(), SW_SHOW);
    SetForegroundWindow(rig.Window.Handle());
    Pump(rig.Window);
    const std::string text = "C:\\films\\a film.avi";
    Type(rig.Window.Edit1, text);
    SetFocus(rig.Window.Edit1);
    // Clears the selection, so that the end turning non-zero below can only come from the keys.
    SendMessageA(rig.Window.Edit1, EM_SETSEL, 0, 0);
    ASSERT_EQ(GetFocus(), rig.Window.Edit1);

    INPUT keys[4] = {};
    for (INPUT& key : keys)
        key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[3].ki.wVk = VK_CONTROL;
    keys[1].ki.wVk = keys[2].ki.wVk = 'A';
    keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    DWORD start = 0, end = 0;
    WaitUntil([&] {
        Pump(rig.Window);
        // The positions are taken through the two pointers, since the message's return value has
        // just 16 bits for each of them.
        SendMessageA(rig.Window.Edit1, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return end != 0;
    });
    EXPECT_EQ(start, 0u);
    // The end is the position after the last selected character, so selecting all 19 characters of
    // this path gives 0 and 19.
    EXPECT_EQ(end, text.size());
    EXPECT_EQ(WindowText(rig.Window.Edit1), text) << "the keys typed nothing into the field";
}

TEST(MainWindowWin32, EnterPlaysTheMovieOrTheURLByItsBox)
{
    const std::string video = "C:\\films\\v.avi";
    const std::string url = "http://host/stream";
    for (const TEnterCase& row : kEnterCases) {
        SCOPED_TRACE(row.name);
        // A fresh rig for each row, so launches and text left by one row cannot count for the
        // next. Both boxes are then filled, which leaves the box with the key to decide what is
        // played.
        TRig rig;
        Type(rig.Window.Edit1, video);
        Type(rig.Window.Edit5, url);
        // The order matters: row.edit is an index into this array. 2 means Edit4 and 3 means
        // Edit5, because Edit3, the read-only command line, is left out.
        const HWND edits[] = {rig.Window.Edit1, rig.Window.Edit2, rig.Window.Edit4, rig.Window.Edit5};
        // Posted rather than sent, so the key passes through Dispatch like one from the keyboard.
        // Rows without Enter press the right arrow, another key that the box receives.
        PostMessageA(edits[row.edit], WM_KEYDOWN, row.enter ? VK_RETURN : VK_RIGHT, 1);
        Pump(rig.Window);

        std::vector<TLaunch> expected;
        if (row.played == TPlayed::Movie)
            expected.push_back({kPlayer, MovieArgs(video)});
        if (row.played == TPlayed::Url)
            expected.push_back({kPlayer, BuildUrlArgs(url, 1000)});
        EXPECT_EQ(rig.Launcher.Launches, expected);
        // The command-line box shows the parameters of what was started and stays empty when
        // nothing was.
        EXPECT_EQ(WindowText(rig.Window.Edit3), expected.empty() ? "" : expected[0].Parameters);
    }
}

// A key pressed on the focused control with modifiers held, as the system delivers it: with Alt
// it comes as a system key.
void PressKey(Tmain& window, HWND control, WPARAM key, BYTE modifier, int presses)
{
    BYTE keys[256] = {};
    if (modifier)
        keys[modifier] = 0x80;
    // Sets the key table of this thread, where GetKeyState looks. The high bit, 0x80, marks a key
    // as down, and a modifier of 0 leaves all keys up.
    SetKeyboardState(keys);
    SetFocus(control);
    const UINT message = modifier == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
    for (int i = 0; i < presses; ++i) {
        // Bit 30: the key was down already, as in every repeat of a held key.
        const LPARAM repeat = i > 0 ? 1 << 30 : 0;
        // The low word is the repeat count of 1, and KF_ALTDOWN shifted by 16 is bit 29, set while
        // Alt is held. A first press with Alt carries 0x20000001, and a repeat without it
        // 0x40000001.
        PostMessageA(control, message, key, 1 | repeat | (modifier == VK_MENU ? KF_ALTDOWN << 16 : 0));
        Pump(window);
    }
    const BYTE none[256] = {};
    // Lets the modifier go again. The table belongs to the thread, not the window, so a key left
    // down would still be held in the following rows.
    SetKeyboardState(const_cast<BYTE*>(none));
}

TEST(MainWindowWin32, EnterOnAFocusedButtonClicksIt)
{
    const std::string video = "C:\\films\\v.avi";
    const std::string url = "http://host/stream";
    const std::string movie = "started " + MovieArgs(video);
    const struct {
        const char* name;
        HWND Tmain::*control;
        WPARAM key;
        BYTE modifier;
        int presses;
        // What the key led to, grouped by kind in the order the loop below collects it: starts,
        // file dialogs, documents, settings. It is not a record of the order in time.
        std::vector<std::string> happened;
    } rows[] = {
        {"Enter on the movie's Play", &Tmain::Button3, VK_RETURN, 0, 1, {movie}},
        {"Enter on the URL's Play", &Tmain::Button6, VK_RETURN, 0, 1, {"started " + BuildUrlArgs(url, 1000)}},
        {"Enter on the video's Load", &Tmain::Button1, VK_RETURN, 0, 1, {"asked supported files"}},
        {"Enter on the subtitle's Load", &Tmain::Button2, VK_RETURN, 0, 1, {"asked subtitles (*.sub;*.txt;*.srt)"}},
        {"Enter on Help", &Tmain::Button5, VK_RETURN, 0, 1, {"opened \"C:\\player\\man_page.html\""}},
        {"Enter on Settings", &Tmain::Button4, VK_RETURN, 0, 1, {"settings"}},
        {"Shift+Enter on Play", &Tmain::Button3, VK_RETURN, VK_SHIFT, 1, {movie}},
        {"Ctrl+Enter on Settings", &Tmain::Button4, VK_RETURN, VK_CONTROL, 1, {"settings"}},
        {"Alt+Enter on Play", &Tmain::Button3, VK_RETURN, VK_MENU, 1, {movie}},
        {"every repeat of a held Enter clicks again", &Tmain::Button3, VK_RETURN, 0, 3, {movie, movie, movie}},
        {"Escape on Play does nothing", &Tmain::Button3, VK_ESCAPE, 0, 1, {}},
        {"Enter on a check box does nothing", &Tmain::CheckBox1, VK_RETURN, 0, 1, {}},
        {"Enter in the command-line box does nothing", &Tmain::Edit3, VK_RETURN, 0, 1, {}},
        {"Alt+Enter in the video box plays", &Tmain::Edit1, VK_RETURN, VK_MENU, 1, {movie}},
        {"Ctrl+Enter in the URL box plays the URL", &Tmain::Edit5, VK_RETURN, VK_CONTROL, 1,
         {"started " + BuildUrlArgs(url, 1000)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TRig rig;
        TFakeModalDialog settings;
        // With the fake in place a click on Settings is counted and returns, instead of entering a
        // modal loop that nothing here would end.
        rig.Window.MainWindow().SetSettingsDialog(&settings);
        rig.Launcher.ExistingDocuments = {"C:\\player\\man_page.html"};
        ShowWindow(rig.Window.Handle(), SW_SHOW);
        Type(rig.Window.Edit1, video);
        Type(rig.Window.Edit5, url);
        PressKey(rig.Window, rig.Window.*row.control, row.key, row.modifier, row.presses);

        std::vector<std::string> happened;
        for (const TLaunch& launch : rig.Launcher.Launches)
            happened.push_back("started " + launch.Parameters);
        // The text before the first bar is the name of the first filter, which tells the video
        // dialog from the subtitle one. Without a bar find gives npos and substr keeps the whole
        // filter.
        for (const TOpenDialog& dialog : rig.FileDialogs.Asked)
            happened.push_back("asked " + dialog.Filter.substr(0, dialog.Filter.find('|')));
        for (const std::string& document : rig.Launcher.Documents)
            happened.push_back("opened " + document);
        for (int i = 0; i < settings.Shown; ++i)
            happened.push_back("settings");
        EXPECT_EQ(happened, row.happened);
        // Checked for every row, but meant for Enter on the check box: a tick would not appear
        // among the things that happened.
        EXPECT_EQ(SendMessageA(rig.Window.CheckBox1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    }
}

TEST(MainWindowWin32, DroppedFilesFillTheFieldsAndPlay)
{
    for (const TDropCase& row : kDropCases) {
        SCOPED_TRACE(row.name);
        TRig rig;
        // Both fields hold text beforehand, so a row can tell a field that the drop replaced from
        // one that it cleared or left alone.
        Type(rig.Window.Edit1, kTypedVideo);
        Type(rig.Window.Edit2, kTypedSubtitle);

        // All drops of a row go to the same window, so what an earlier drop left behind, such as
        // SubtitleDropped, can affect the next. However many there are, a row that plays expects
        // exactly one launch.
        for (const TDroppedFiles& drop : row.drops)
            Drop(rig.Window, drop);

        EXPECT_EQ(WindowText(rig.Window.Edit1), row.edit1);
        EXPECT_EQ(WindowText(rig.Window.Edit2), row.edit2);
        if (row.plays) {
            const std::string args = MovieArgs(row.edit1, row.edit2);
            EXPECT_EQ(rig.Launcher.Launches, (std::vector<TLaunch>{{kPlayer, args}}));
            EXPECT_EQ(WindowText(rig.Window.Edit3), args);
        } else {
            EXPECT_TRUE(rig.Launcher.Launches.empty());
            EXPECT_EQ(WindowText(rig.Window.Edit3), "");
        }
        EXPECT_EQ(rig.State.SubtitleDropped, row.subtitleDroppedAfter);
    }
}

// Files dropped as Explorer hands them over today: the names in UTF-16.
void DropWide(Tmain& window, const std::vector<std::wstring>& files)
{
    std::wstring names;
    for (const std::wstring& file : files)
        names += file + L'\0';
    names += L'\0';
    // The size in bytes, as GlobalAlloc and memcpy need it. wchar_t has 2 bytes on Windows, so one
    // file named ab takes 4 characters with its two NULs and so 8 bytes.
    const std::size_t bytes = names.size() * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), bytes);
    GlobalUnlock(block);
    PostMessageA(window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    Pump(window);
}

// A film whose name the ANSI code page cannot hold (Cyrillic on a Western system) is played by
// its short name, which names that file, and not with stand-ins that name none; a name the code
// page holds comes as it is.
TEST(MainWindowWin32, DroppedFilesOfAnyNameArePlayedByNamesThatFindThem)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its path with a backslash, so the name follows directly. The process id
    // keeps runs at the same time out of each other's folder.
    const std::wstring folder = std::wstring(temp) + L"kadrix-drop-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring cyrillic = folder + L"\\\x0444\x0438\x043B\x044C\x043C.avi";
    const std::wstring western = folder + L"\\caf\x00E9.avi";
    for (const std::wstring& film : {cyrillic, western}) {
        // The files have to exist on disk, because a short name belongs to a file and cannot be
        // worked out from the long name alone.
        const HANDLE made = CreateFileW(film.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        CloseHandle(made);
    }
    for (const std::wstring& film : {cyrillic, western}) {
        TRig rig;
        DropWide(rig.Window, {film});
        const std::string field = WindowText(rig.Window.Edit1);
        SCOPED_TRACE(field);
        // A question mark is what the conversion to ANSI puts for a character it cannot hold, and
        // a Windows file name cannot contain one.
        EXPECT_EQ(field.find('?'), std::string::npos);
        EXPECT_TRUE(FileExists(field));
        wchar_t wide[MAX_PATH] = {}, found[MAX_PATH] = {};
        // Goes back from the field to the file: the bytes become UTF-16 again and GetLongPathNameW
        // turns short names into long ones. The whole path must match, so a field naming some
        // other existing file fails.
        MultiByteToWideChar(CP_ACP, 0, field.c_str(), -1, wide, MAX_PATH);
        GetLongPathNameW(wide, found, MAX_PATH);
        EXPECT_EQ(std::wstring(found), film);
        EXPECT_EQ(rig.Launcher.Launches, (std::vector<TLaunch>{{kPlayer, MovieArgs(field)}}));
    }
    // The plain conversion of the western name. The loop above would accept a short name for it
    // too; this second drop requires the name itself.
    char westernAnsi[MAX_PATH] = {};
    WideCharToMultiByte(CP_ACP, 0, western.c_str(), -1, westernAnsi, MAX_PATH, nullptr, nullptr);
    TRig rig;
    DropWide(rig.Window, {western});
    EXPECT_EQ(WindowText(rig.Window.Edit1), westernAnsi);
    for (const std::wstring& film : {cyrillic, western})
        DeleteFileW(film.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(MainWindowWin32, PlayHandsThePlayerTheFieldsWithTheirBytesUnchanged)
{
    TRig rig;
    // 0xE9 followed by a full stop is not valid UTF-8, so treating the text as UTF-8 anywhere on
    // the way would change it.
    const std::string video = "C:\\films\\caf\xE9.avi";
    Type(rig.Window.Edit1, video);
    Type(rig.Window.Edit4, "-speed 2");
    SendMessageA(rig.Window.CheckBox1, BM_CLICK, 0, 0);
    SendMessageA(rig.Window.CheckBox3, BM_CLICK, 0, 0);
    SendMessageA(rig.Window.Button3, BM_CLICK, 0, 0);

    // Flags of the two ticked boxes come first, then the cache, then the text of Edit4 as typed.
    // The font, the code page and the quoted video follow; CheckBox2 is not ticked and adds
    // nothing.
    const std::string args = "-fs -vf pp=lb -cache 1000 -speed 2 -font \"" + SubtitleFontFile() +
        "\" -subcp cp1250 \"C:\\films\\caf\xE9.avi\"";
    EXPECT_EQ(rig.Launcher.Launches, (std::vector<TLaunch>{{kPlayer, args}}));
    EXPECT_EQ(WindowText(rig.Window.Edit1), video);
    EXPECT_EQ(WindowText(rig.Window.Edit3), args);
}

TEST(MainWindowWin32, TheURLButtonPlaysTheURL)
{
    TRig rig;
    Type(rig.Window.Edit5, "mms://host/caf\xE9");
    SendMessageA(rig.Window.Button6, BM_CLICK, 0, 0);
    EXPECT_EQ(rig.Launcher.Launches, (std::vector<TLaunch>{{kPlayer, "-cache 1000 mms://host/caf\xE9"}}));
}

TEST(MainWindowWin32, EditBoxesHoldTextOfAnyLength)
{
    TRig rig;
    // 70007 characters, more than a 16-bit length can count and far beyond what an edit box
    // accepts by default.
    const std::string longText = "C:\\" + std::string(70000, 'l') + ".avi";
    for (HWND edit : {rig.Window.Edit1, rig.Window.Edit2, rig.Window.Edit4, rig.Window.Edit5}) {
        // Inserting at the selection respects the box's text limit, as typing does. WM_SETTEXT,
        // which Type uses, ignores that limit and would pass even if it had not been raised.
        SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(longText.c_str()));
        EXPECT_EQ(WindowText(edit), longText);
    }
}

TEST(MainWindowWin32, LoadShowsTheFileDialogOverTheWindowAndTakesItsChoice)
{
    TRig rig;
    rig.FileDialogs.Answer = "C:\\films\\caf\xE9.avi";
    SendMessageA(rig.Window.Button1, BM_CLICK, 0, 0);
    ASSERT_EQ(rig.FileDialogs.Owners.size(), 1u);
    EXPECT_EQ(rig.FileDialogs.Owners[0], static_cast<void*>(rig.Window.Handle()));
    EXPECT_EQ(WindowText(rig.Window.Edit1), "C:\\films\\caf\xE9.avi");
    rig.FileDialogs.Answer = "C:\\films\\caf\xE9.srt";
    SendMessageA(rig.Window.Button2, BM_CLICK, 0, 0);
    EXPECT_EQ(WindowText(rig.Window.Edit2), "C:\\films\\caf\xE9.srt");
}

// The settings dialog as kadrix.exe makes and wires it: shown over the window, and its OK points
// the two Load dialogs at the movie folder it stores.
TEST(MainWindowWin32, SettingsShowsTheDialogOverTheWindowAndOkPointsTheLoadDialogs)
{
    // start is the folder both Load dialogs should open in afterwards. Each row types the new
    // folder into the dialog, so Cancel has a change to discard.
    const struct {
        const char* name;
        bool ok;
        std::string start;
    } rows[] = {
        {"OK", true, "C:\\films\\new"},
        {"Cancel", false, "C:\\films"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TAppState state;
        state.PlayerPath = kPlayer;
        state.MovieDir = "C:\\films";
        TRecordingLauncher launcher;
        TFakeFileDialogs fileDialogs;
        TWin32MessageBoxes messageBoxes;
        TWin32ProgramWindows windows(state, launcher, fileDialogs, messageBoxes, SW_SHOW);
        TProgram program(windows);
        program.StartWindows(TEarlyStart{});
        Tmain& window = *windows.MainWindow();
        ASSERT_NE(windows.SettingsDialog(), nullptr);
        Tsettings& settings = *windows.SettingsDialog();

        bool shown = false;
        bool windowEnabled = true;
        HWND owner = nullptr;
        // Has to be set up before the click that opens the dialog, because that click does not
        // return while the dialog is up. The step notes what it sees in locals for the checks
        // afterwards, and its own click on OK or Cancel ends the showing.
        TSteps steps(settings, {[&] {
            shown = IsWindowVisible(settings.Handle());
            windowEnabled = IsWindowEnabled(window.Handle());
            owner = GetWindow(settings.Handle(), GW_OWNER);
            Type(settings.Edit2, "C:\\films\\new");
            SendMessageA(row.ok ? settings.OKBtn : settings.CancelBtn, BM_CLICK, 0, 0);
        }});
        SendMessageA(window.Button4, BM_CLICK, 0, 0);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(windowEnabled) << "shown modally";
        EXPECT_EQ(owner, window.Handle());
        // The dialog is hidden rather than destroyed, so its handle is still valid here.
        EXPECT_FALSE(IsWindowVisible(settings.Handle()));
        EXPECT_TRUE(IsWindowEnabled(window.Handle()));

        SendMessageA(window.Button1, BM_CLICK, 0, 0);
        SendMessageA(window.Button2, BM_CLICK, 0, 0);
        ASSERT_EQ(fileDialogs.Asked.size(), 2u);
        EXPECT_EQ(fileDialogs.Asked[0].InitialDir, row.start) << "video";
        EXPECT_EQ(fileDialogs.Asked[1].InitialDir, row.start) << "subtitle";
    }
}

// A player the shell cannot start is told of over the main window once the click is done.
TEST(MainWindowWin32, APlayerTheShellCannotStartIsToldOf)
{
    TAppState state;
    state.PlayerPath = "C:\\kadrix-no-such-player.exe";
    // The real launcher, as the failure must come from the shell. TRig cannot serve here because
    // its launcher only records.
    TOsLauncher launcher;
    TFakeFileDialogs fileDialogs;
    TFakeMessageBoxes messageBoxes;
    Tmain window{state, launcher, fileDialogs, messageBoxes};
    Type(window.Edit1, "C:\\films\\a.avi");
    SendMessageA(window.Button3, BM_CLICK, 0, 0);
    EXPECT_TRUE(messageBoxes.Shown.empty()) << "told while the click was still in hand";
    // Showing the message is left to a posted message, which this delivers. The check before it
    // and the one after pin down both halves of that order.
    Pump(window);
    const TMessage told{TMessageOwner::MainWindow, "kadrix",
                        "The player \"C:\\kadrix-no-such-player.exe\" could not be started: "
                        "there is no such file.",
                        TMessageIcon::None};
    EXPECT_EQ(messageBoxes.Shown, std::vector<TMessage>{told});
}

TEST(FileDialogWin32, TheFilterIsNulSeparated)
{
    const std::string filter = Win32Filter("video|*.avi;*.mkv|all files (*.*)|*.*");
    // The length is given because a string made from the literal alone would stop at the first
    // NUL. The four parts with their NULs take 6, 12, 16 and 4 characters, 38 in all.
    EXPECT_EQ(filter, std::string("video\0*.avi;*.mkv\0all files (*.*)\0*.*\0", 38));
    // With the string's own terminator the list ends in two NULs.
    EXPECT_EQ(filter.c_str()[filter.size()], '\0');
}

TEST(FileDialogWin32, TheDialogStartsInTheFolderOfAFile)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "kadrix-dialog-" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string file = folder + "\\film.avi";
    CloseHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));

    struct TCase {
        std::string initialDir;
        std::string start;
    };
    // A folder that exists is kept, and a path whose last part is a file or is missing gives the
    // folder above it. When that folder is missing too, the result is empty.
    const TCase cases[] = {
        {"", ""},
        {folder, folder},
        {file, folder},
        {folder + "\\gone.avi", folder},
        {folder + "\\gone\\film.avi", ""},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.initialDir);
        EXPECT_EQ(Win32InitialDir(row.initialDir), row.start);
    }
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());
}

// What a message box showed, read from another thread while it is up, which then answers it.
struct TShownBox {
    HWND Owner = nullptr;
    std::string Caption;
    std::string Text;
    bool Icon = false;
};

// Show does not return until the box is answered, so a second thread looks for the box, reads it
// and presses OK while this thread is inside the box's message loop.
TShownBox ShowAndRead(TWin32MessageBoxes& boxes, const TMessage& message)
{
    TShownBox shown;
    // Taken before the reader starts; asked for inside it, this would be the reader's own id, and
    // the box would not be found among that thread's windows.
    const DWORD thread = GetCurrentThreadId();
    std::thread reader([&] {
        WaitUntil([&] {
            HWND box = nullptr;
            // The callback has no captures, as a Windows callback must be a plain function, so the
            // result travels through the LPARAM as the address of box. Returning FALSE ends the
            // search at the first match.
            EnumThreadWindows(
                thread,
                [](HWND window, LPARAM found) {
                    char name[16] = {};
                    GetClassNameA(window, name, sizeof name);
                    // #32770 is the window class of system dialogs, message boxes among them. It
                    // tells the box from the main window, which belongs to the same thread.
                    if (std::string(name) != "#32770")
                        return TRUE;
                    *reinterpret_cast<HWND*>(found) = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&box));
            if (box) {
                shown.Owner = GetWindow(box, GW_OWNER);
                shown.Caption = WindowText(box);
                // The box's text and icon are its static controls with these ids.
                shown.Text = WindowText(GetDlgItem(box, 0xFFFF));
                const HWND icon = GetDlgItem(box, 1088);
                // The control alone proves nothing: it must also be visible and hold an image to
                // count as an icon.
                shown.Icon = icon && IsWindowVisible(icon) && SendMessageA(icon, STM_GETICON, 0, 0);
                // Posted last, since the box and its controls are gone once it is answered. While
                // box is still null nothing is read and the wait asks again.
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            }
            return box != nullptr;
        });
    });
    boxes.Show(message);
    // The reader writes into shown, a local of this function, so it must have finished before
    // shown is returned.
    reader.join();
    return shown;
}

TEST(MessageBoxWin32, ShowsTheCaptionTextIconAndOwnerItIsGiven)
{
    TRig rig;
    TWin32MessageBoxes boxes;
    // Tells the boxes which window stands for TMessageOwner::MainWindow. The rig is here just to
    // supply that window; its own fake message boxes are not used.
    boxes.MainWindow = rig.Window.Handle();
    struct TCase {
        TMessage message;
        HWND owner;
        bool icon;
    };
    const TCase cases[] = {
        {{TMessageOwner::MainWindow, "kadrix", "caf\xE9 is gone", TMessageIcon::Warning}, rig.Window.Handle(), true},
        {{TMessageOwner::None, "Settings", "No player", TMessageIcon::None}, nullptr, false},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.message.Text);
        const TShownBox shown = ShowAndRead(boxes, row.message);
        EXPECT_EQ(shown.Owner, row.owner);
        EXPECT_EQ(shown.Caption, row.message.Caption);
        EXPECT_EQ(shown.Text, row.message.Text);
        EXPECT_EQ(shown.Icon, row.icon);
    }
}

} // namespace
