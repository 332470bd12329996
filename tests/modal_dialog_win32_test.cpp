// The modal showing every dialog of the Windows build shares: the owner disabled meanwhile,
// Enter and Escape, the place and the focus between showings, and the program's end.
#include "tests/Win32Steps.h"
#include "tests/Win32TestKit.h"
#include "win32/Win32Modal.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const int kEdit = 10;
const int kOther = 20;

// A dialog with a field, a push button, OK and Cancel, which runs its steps one message after
// another once it is up and the display has reported it so. What is still open after the last
// step is closed from its close box, so that an outcome other than the one a test expects fails
// it rather than holding it until its time runs out.
class TProbe final : public TWin32Dialog {
public:
    TProbe() : TWin32Dialog("TProbe", "probe", 200, 100)
    {
        Edit = MakeControl("EDIT", "", WS_TABSTOP, WS_EX_CLIENTEDGE, kEdit, 8, 8, 100, 21);
        Other = MakeControl("BUTTON", "Other", WS_TABSTOP | BS_PUSHBUTTON, 0, kOther, 8, 40, 75, 25);
        OK = MakeControl("BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, IDOK, 8, 70, 75, 25);
        Cancel = MakeControl("BUTTON", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 0, IDCANCEL, 90, 70, 75, 25);
        SetFirstFocus(Edit);
    }

    // Shown once the display has reported what went before, as a user would see it.
    bool Show(HWND owner)
    {
        Settle();
        return ShowModal(owner);
    }

    std::vector<std::function<void()>> Steps;
    bool CloseAfterSteps = true;
    std::vector<int> Commands;
    int OKs = 0;
    HWND FocusAtOK = nullptr;
    HWND Edit, Other, OK, Cancel;

private:
    // Each showing's steps carry its number: a step still queued from an earlier showing is none
    // of this one's.
    void Activate() override { PostMessageA(Handle(), WM_APP, 0, ++Showings); }
    void Command(int id, int code, HWND) override
    {
        if (code == BN_CLICKED)
            Commands.push_back(id);
    }
    void OnOK() override
    {
        ++OKs;
        FocusAtOK = GetFocus();
    }
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message != WM_APP)
            return false;
        result = 0;
        if (lParam != Showings)
            return true;
        const auto step = static_cast<std::size_t>(wParam);
        if (step == 0)
            Settle();
        if (step < Steps.size()) {
            Steps[step]();
            PostMessageA(Handle(), WM_APP, step + 1, lParam);
        } else if (CloseAfterSteps && Showing()) {
            PostMessageA(Handle(), WM_CLOSE, 0, 0);
        }
        return true;
    }

    LPARAM Showings = 0;
};

void PressKey(HWND control, WPARAM key) { PostMessageA(control, WM_KEYDOWN, key, 0); }

void HoldKey(int key, bool held)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[key] = held ? 0x80 : 0;
    SetKeyboardState(keys);
}

struct TKeyCase {
    const char* name;
    int focus;    // the control that has the focus when the key comes
    WPARAM key;
    int modifier; // held while the key comes, or 0
    // What the key did: closed with OK or Cancel, or sent the focused button's command.
    enum { ClosedOK, ClosedCancel, ClickedOther, Nothing } outcome;
};

const TKeyCase kKeyCases[] = {
    {"Enter in a field is OK", kEdit, VK_RETURN, 0, TKeyCase::ClosedOK},
    {"Enter on a focused button clicks it", kOther, VK_RETURN, 0, TKeyCase::ClickedOther},
    {"Enter on Cancel cancels", IDCANCEL, VK_RETURN, 0, TKeyCase::ClosedCancel},
    {"Escape in a field cancels", kEdit, VK_ESCAPE, 0, TKeyCase::ClosedCancel},
    {"Escape on OK cancels", IDOK, VK_ESCAPE, 0, TKeyCase::ClosedCancel},
    {"Shift+Enter does nothing", kEdit, VK_RETURN, VK_SHIFT, TKeyCase::Nothing},
    {"Ctrl+Enter on a button does nothing", kOther, VK_RETURN, VK_CONTROL, TKeyCase::Nothing},
    {"Alt+Escape does nothing", kEdit, VK_ESCAPE, VK_MENU, TKeyCase::Nothing},
};

} // namespace

TEST(ModalDialogWin32, EnterAndEscapeAsTheDialogsTakeThem)
{
    for (const TKeyCase& row : kKeyCases) {
        SCOPED_TRACE(row.name);
        TOwner owner;
        TProbe dialog;
        HWND focus = GetDlgItem(dialog.Handle(), row.focus);
        bool stillOpen = false;
        dialog.Steps = {
            [&] { SetFocus(focus); },
            [&] {
                if (row.modifier)
                    HoldKey(row.modifier, true);
                PressKey(focus, row.key);
            },
            [&] {
                if (row.modifier)
                    HoldKey(row.modifier, false);
                stillOpen = dialog.Showing();
            },
        };
        const bool ok = dialog.Show(owner.Window);

        EXPECT_EQ(ok, row.outcome == TKeyCase::ClosedOK);
        EXPECT_EQ(dialog.OKs, row.outcome == TKeyCase::ClosedOK ? 1 : 0);
        EXPECT_EQ(stillOpen, row.outcome == TKeyCase::ClickedOther || row.outcome == TKeyCase::Nothing);
        EXPECT_EQ(dialog.Commands, row.outcome == TKeyCase::ClickedOther ? std::vector<int>{kOther}
                                                                         : std::vector<int>{});
        EXPECT_FALSE(IsWindowVisible(dialog.Handle()));
    }
}

// The field still has the focus when OK's handler runs, so a field that acts on losing it (the
// cache size field does) has not acted yet.
TEST(ModalDialogWin32, EnterLeavesTheFocusInTheFieldWhileOkRuns)
{
    TOwner owner;
    TProbe dialog;
    dialog.Steps = {[&] { SetFocus(dialog.Edit); }, [&] { PressKey(dialog.Edit, VK_RETURN); }};
    ASSERT_TRUE(dialog.Show(owner.Window));
    EXPECT_EQ(dialog.FocusAtOK, dialog.Edit);
}

TEST(ModalDialogWin32, TheOwnerWaitsDisabledAndIsActiveAgainAfter)
{
    TOwner owner;
    TProbe dialog;
    bool ownerEnabled = true;
    HWND dialogOwner = nullptr;
    dialog.Steps = {[&] {
                        ownerEnabled = IsWindowEnabled(owner.Window);
                        dialogOwner = GetWindow(dialog.Handle(), GW_OWNER);
                    },
                    [&] { PressKey(dialog.Edit, VK_ESCAPE); }};
    EXPECT_FALSE(dialog.Show(owner.Window));
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(dialogOwner, owner.Window);
    EXPECT_TRUE(IsWindowEnabled(owner.Window));
    EXPECT_EQ(GetActiveWindow(), owner.Window);
}

TEST(ModalDialogWin32, CentredAtFirstThenWhereItWasLeftWithTheFocusWhereItWas)
{
    TOwner owner;
    TProbe dialog;
    RECT first{}, second{};
    HWND focusAtSecond = nullptr;
    dialog.Steps = {[&] { GetWindowRect(dialog.Handle(), &first); },
                    [&] { SetWindowPos(dialog.Handle(), nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
                    [&] { SetFocus(dialog.Other); }};
    dialog.Show(owner.Window);
    dialog.Steps = {[&] {
                        GetWindowRect(dialog.Handle(), &second);
                        focusAtSecond = GetFocus();
                    }};
    dialog.Show(owner.Window);

    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoA(MonitorFromWindow(dialog.Handle(), MONITOR_DEFAULTTOPRIMARY), &screen);
    const RECT& area = screen.rcWork;
    EXPECT_LE(std::abs(first.left + first.right - area.left - area.right), 1);
    EXPECT_LE(std::abs(first.top + first.bottom - area.top - area.bottom), 1);
    EXPECT_EQ(second.left, 7);
    EXPECT_EQ(second.top, 9);
    EXPECT_EQ(focusAtSecond, dialog.Other);
}

TEST(ModalDialogWin32, BackFromAnotherWindowTheFocusIsWhereItWas)
{
    TOwner owner;
    TProbe dialog;
    HWND other = nullptr;
    HWND focusAway = nullptr, focusBack = nullptr;
    dialog.Steps = {[&] {
                        SetFocus(dialog.Other);
                        other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                                nullptr, GetModuleHandleA(nullptr), nullptr);
                        SetActiveWindow(other);
                    },
                    [&] {
                        Settle();
                        focusAway = GetFocus();
                        SetActiveWindow(dialog.Handle());
                    },
                    [&] {
                        Settle();
                        focusBack = GetFocus();
                        DestroyWindow(other);
                    }};
    dialog.Show(owner.Window);
    EXPECT_NE(focusAway, dialog.Other);
    EXPECT_EQ(focusBack, dialog.Other);
}

TEST(ModalDialogWin32, HasADialogBorderAndTheClientSizeItWasGiven)
{
    TProbe dialog;
    ExpectFixedDialog(dialog.Handle(), "TProbe", "probe", 200, 100);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(dialog.Edit, WM_GETFONT, 0, 0)), DialogFont());
}

TEST(ModalDialogWin32, TheProgramsEndClosesTheDialogAndReachesTheOuterLoop)
{
    TOwner owner;
    TProbe dialog;
    dialog.Steps = {[] { PostQuitMessage(3); }};
    // The quit alone must close it.
    dialog.CloseAfterSteps = false;
    EXPECT_FALSE(dialog.Show(owner.Window));
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}
