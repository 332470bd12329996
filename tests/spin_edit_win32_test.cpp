// The native cache-size field under wine: one control of an edit box and arrows, reading,
// setting, stepping by keys and arrows, the repeat of a held arrow, the key filter and the
// focus-out, driven by window messages.
#include "tests/SpinRuleCases.h"
#include "tests/Win32TestKit.h"
#include "win32/SpinEdit.h"
#include "win32/Win32Controls.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Handles what is waiting for any window of this thread, timer messages included, and returns as
// soon as the queue is empty. It never waits, so a caller that needs time to pass must wait by
// itself.
void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Only the difference of two results means anything, as the counter has no fixed zero. The product
// is made in floating point, so a large count cannot overflow: 25,000,000 ticks at 10,000,000 per
// second give 2500 ms.
double Milliseconds()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Only the first character of the separator is used; the buffer starts zeroed, so a failed call
// gives a NUL.
char DecimalSeparator()
{
    char separator[4] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
    return separator[0];
}

// The field as the settings dialog has it, at its place in a window, beside a second field to
// move the focus to.
class SpinEditWin32 : public ::testing::Test {
protected:
    // The order counts: the parent window first, then the box inside it, then the object that
    // takes the box's handle, and last the second field. The window is made active so that
    // SetFocus in the tests works on an active window.
    SpinEditWin32()
    {
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        Window = CreateWindowExA(WS_EX_CONTROLPARENT, "STATIC", "spin", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100,
                                 100, 300, 200, nullptr, nullptr, instance, nullptr);
        HWND box = CreateWindowExA(WS_EX_CONTROLPARENT, TWin32SpinEdit::WindowClass(), "", WS_CHILD | WS_VISIBLE,
                                   112, 104, 65, 22, Window, reinterpret_cast<HMENU>(10), instance, nullptr);
        Spin.emplace(box, kCacheRange, kCacheStep);
        Other = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, 80, 21, Window,
                                reinterpret_cast<HMENU>(11), instance, nullptr);
        SetActiveWindow(Window);
        UpdateWindow(Window);
        // Works off the messages left from creating the windows, so a test starts with an empty
        // queue.
        Pump();
    }
    // The object goes first, while the windows it works with still exist; destroying the parent
    // then takes the box and the second field with it.
    ~SpinEditWin32() override
    {
        Spin.reset();
        DestroyWindow(Window);
    }

    std::string Text() const { return WindowText(Spin->Edit()); }
    // Sets the text directly, with no WM_CHAR, so the key filter has no part in it and a row may
    // hold any text.
    void SetText(const std::string& text) { SetWindowTextA(Spin->Edit(), text.c_str()); }

    // Where the pointer is when it presses an arrow: the middle of its half of the arrows.
    POINT ArrowPoint(bool up) const
    {
        RECT arrows;
        GetClientRect(Spin->UpDown(), &arrows);
        // The up arrow is the upper half and the down arrow the lower one. With a client height of
        // 22, y is 22 / 4 = 5 for up and 66 / 4 = 16 for down.
        return {arrows.right / 2, up ? arrows.bottom / 4 : arrows.bottom * 3 / 4};
    }
    // Moves the real pointer, which the press and release messages do not do: they only carry a
    // position. A held button repeats only while the pointer is on it, so tests of the repeat need
    // this as well.
    void MouseOnArrow(bool up) const
    {
        POINT at = ArrowPoint(up);
        ClientToScreen(Spin->UpDown(), &at);
        SetCursorPos(at.x, at.y);
    }
    // SendMessageA returns after the control has handled the press, so the first step can be
    // checked without running the message loop.
    void PressArrow(bool up) const
    {
        const POINT at = ArrowPoint(up);
        SendMessageA(Spin->UpDown(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
    void ReleaseArrow(bool up) const
    {
        const POINT at = ArrowPoint(up);
        SendMessageA(Spin->UpDown(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // The low 16 bits of lParam are the repeat count, here 1. The flags add bit 30, the key was
    // down before, and bit 31, the key is being released; a key-up has both, 0xC0000000.
    void PressKey(UINT message, WPARAM key, LPARAM flags = 0) const
    {
        SendMessageA(Spin->Edit(), message, key, 1 | flags);
    }

    // Runs the messages until until() holds or 10 s have passed, with tick() between rounds;
    // returns the times, in ms from start, at which the text changed.
    std::vector<double> Watch(double start, const std::function<bool(const std::vector<double>&)>& until,
                              const std::function<void()>& tick = {})
    {
        // The text at the call is the starting point, so a step made by the press before it is not
        // among the changes.
        std::vector<double> changes;
        std::string last = Text();
        // The condition is checked before each round, so one that already holds returns at once.
        // The 10 s count from start, not from the call, and running out of time is not reported:
        // the caller must check what came back.
        while (!until(changes) && Milliseconds() - start < 10000) {
            if (tick)
                tick();
            // Sleeps at most 5 ms, or less if a message comes, so tick() and the condition get
            // their turn even when nothing happens.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            Pump();
            // The text is compared once per round, so two steps handled in one Pump() would count
            // as one change, timed when it was seen.
            if (Text() != last) {
                last = Text();
                changes.push_back(Milliseconds() - start);
            }
        }
        return changes;
    }

    HWND Window = nullptr;
    HWND Other = nullptr;
    // Optional because it can be made only after its box exists and must end before the parent
    // window is destroyed.
    std::optional<TWin32SpinEdit> Spin;
};

TEST_F(SpinEditWin32, IsOneControlOfAnEditBoxWithItsArrowsAtTheRight)
{
    const HWND box = Spin->Handle();
    EXPECT_EQ(ClassOf(box), "TSpinEdit");
    const RECT place = PlaceIn(box, Window);
    EXPECT_EQ(place.left, 112);
    EXPECT_EQ(place.top, 104);
    EXPECT_EQ(place.right - place.left, 65);
    EXPECT_EQ(place.bottom - place.top, 22);

    EXPECT_EQ(ClassOf(Spin->Edit()), "Edit");
    EXPECT_EQ(ClassOf(Spin->UpDown()), UPDOWN_CLASSA);
    const RECT edit = PlaceIn(Spin->Edit(), box);
    const RECT arrows = PlaceIn(Spin->UpDown(), box);
    EXPECT_EQ(edit.left, 0);
    EXPECT_EQ(edit.top, 0);
    EXPECT_EQ(edit.bottom, 22);
    EXPECT_EQ(arrows.right, 65);
    // The arrows may overlap the box by its border but may not start to the right of its edge.
    EXPECT_LT(arrows.left, edit.right + 1) << "no gap between the box and its arrows";
    // 65 / 2 is 32, so the arrows start in the right half and the box keeps the larger part.
    EXPECT_GT(arrows.left, 65 / 2);
    EXPECT_EQ(arrows.top, 0);
    EXPECT_EQ(arrows.bottom, 22);

    // The arrows set no number into the box; the field does, by its own rules.
    const LONG style = GetWindowLongA(Spin->UpDown(), GWL_STYLE);
    // The mask holds three styles and the expected value two, so this also checks that
    // UDS_SETBUDDYINT is absent.
    EXPECT_EQ(style & (UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_SETBUDDYINT), UDS_ALIGNRIGHT | UDS_ARROWKEYS);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(Spin->UpDown(), UDM_GETBUDDY, 0, 0)), Spin->Edit());
    // The edit box is the part that Tab stops at.
    EXPECT_TRUE(GetWindowLongA(Spin->Edit(), GWL_STYLE) & WS_TABSTOP);
}

// The font is sent to the outer control, as a dialog would do, and must reach the inner edit box;
// the outer control must also report it when asked. A stock font need not be deleted.
TEST_F(SpinEditWin32, TakesTheFontItIsGivenForItsText)
{
    const HFONT font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    SendMessageA(Spin->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(Spin->Edit(), WM_GETFONT, 0, 0)), font);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(Spin->Handle(), WM_GETFONT, 0, 0)), font);
}

TEST_F(SpinEditWin32, ReadsTextUnclampedAndAnythingElseAsTheMinimum)
{
    for (const TSpinReadCase& row : kSpinReadCases) {
        SCOPED_TRACE(row.name);
        SetText(row.text);
        EXPECT_EQ(Spin->Value(), row.value);
        EXPECT_EQ(Text(), row.text) << "reading must not rewrite the text";
    }
}

TEST_F(SpinEditWin32, SettingClampsAndShowsPlainDecimal)
{
    EXPECT_EQ(Text(), "100") << "a new field shows its minimum";
    for (const TSpinShowCase& row : kSpinShowCases) {
        SCOPED_TRACE(row.name);
        // Starts each row from 1000 in hexadecimal, so the text has to be written anew to pass.
        SetText("$3E8");
        Spin->SetValue(row.value);
        EXPECT_EQ(Text(), row.text);
    }
}

TEST_F(SpinEditWin32, ArrowsStepByOneHundredAndClamp)
{
    SetFocus(Spin->Edit());
    for (const TSpinStepCase& row : kSpinStepCases) {
        SCOPED_TRACE(row.name);
        {
            SCOPED_TRACE("arrow key");
            SetText(row.text);
            const WPARAM key = row.up ? VK_UP : VK_DOWN;
            PressKey(WM_KEYDOWN, key);
            // A key that is down steps on a timer of the field's own, so without the key-up it
            // would still count as held when the next part starts.
            PressKey(WM_KEYUP, key, 0xC0000000);
            EXPECT_EQ(Text(), row.after);
        }
        {
            SCOPED_TRACE("arrow button");
            SetText(row.text);
            // Press and release follow each other with no message loop between them, so no repeat
            // can slip in.
            PressArrow(row.up);
            ReleaseArrow(row.up);
            EXPECT_EQ(Text(), row.after);
        }
    }
}

TEST_F(SpinEditWin32, PressingAnArrowFocusesTheField)
{
    // The focus starts elsewhere, so the press itself has to bring it to the edit box.
    SetFocus(Other);
    Spin->SetValue(1000);
    PressArrow(true);
    ReleaseArrow(true);
    EXPECT_EQ(GetFocus(), Spin->Edit());
    EXPECT_EQ(Text(), "1100");
}

// A held arrow, key or button, steps at once, again after 400 ms and then every 100 ms, until it
// is let go; the keyboard's own repeat adds nothing. Only the lower bounds are checked, so a busy
// machine cannot fail it.
TEST_F(SpinEditWin32, AHeldArrowRepeatsAtItsOwnPaceUntilLetGo)
{
    const struct {
        const char* name;
        bool mouse;
        bool up;
    } rows[] = {
        {"up key", false, true},
        {"down key", false, false},
        {"up button", true, true},
        {"down button", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetFocus(Spin->Edit());
        // Far enough from both ends that five steps either way, to 10500 or 9500, are not cut
        // short by the range.
        Spin->SetValue(10000);
        const WPARAM key = row.up ? VK_UP : VK_DOWN;
        if (row.mouse)
            MouseOnArrow(row.up);
        // Taken before the press, so the measured times can only be longer than the real ones and
        // the lower bounds stay fair.
        const double pressed = Milliseconds();
        if (row.mouse)
            PressArrow(row.up);
        else
            PressKey(WM_KEYDOWN, key);
        EXPECT_EQ(Text(), row.up ? "10100" : "9900") << "the first step comes with the press";

        double lastKeyRepeat = pressed;
        // Four changes are awaited after the press. If the field stepped on the key-downs sent by
        // tick(), changes would come about every 30 ms and miss the bounds below.
        const std::vector<double> repeats = Watch(
            pressed, [](const std::vector<double>& changes) { return changes.size() >= 4; },
            [&] {
                // The keyboard repeats a held key every 30 ms.
                if (!row.mouse && Milliseconds() - lastKeyRepeat > 30) {
                    // Bit 30 marks the key as already down, which is how a keyboard repeat differs
                    // from a first press.
                    PressKey(WM_KEYDOWN, key, 1 << 30);
                    lastKeyRepeat = Milliseconds();
                }
            });
        // Watch also returns when its time is up, perhaps with fewer changes. The bounds below are
        // 390, 490, 590 and 690 ms, which leaves 10 ms for the grain of the timers.
        ASSERT_EQ(repeats.size(), 4u);
        // Counted from the press, as one late step does not make the next come later.
        for (std::size_t i = 0; i < repeats.size(); ++i)
            EXPECT_GE(repeats[i], 390.0 + 100.0 * static_cast<double>(i)) << "400 ms, then every 100 ms: repeat " << i;
        // The first step and four repeats make five: 10000 + 5 * 100 = 10500, or 9500 downwards.
        EXPECT_EQ(Text(), std::to_string(row.up ? 10500 : 9500)) << "one step each time";

        if (row.mouse)
            ReleaseArrow(row.up);
        else
            PressKey(WM_KEYUP, key, 0xC0000000);
        const std::string released = Text();
        const double letGo = Milliseconds();
        // 600 ms is longer than both the first delay and the interval, so a repeat still running
        // would show.
        Watch(letGo, [&](const std::vector<double>&) { return Milliseconds() - letGo > 600; });
        EXPECT_EQ(Text(), released) << "no step after the release";
    }
}

// The key is let go where the focus went, so the field never hears of it.
TEST_F(SpinEditWin32, AHeldKeyStopsWhenTheFocusLeaves)
{
    SetFocus(Spin->Edit());
    Spin->SetValue(1000);
    PressKey(WM_KEYDOWN, VK_UP);
    SetFocus(Other);
    const double left = Milliseconds();
    // 800 ms would hold the first repeat at 400 ms and several more, so a text still at 1100 means
    // that the repeat has ended.
    Watch(left, [&](const std::vector<double>&) { return Milliseconds() - left > 800; });
    EXPECT_EQ(Text(), "1100");
}

TEST_F(SpinEditWin32, AButtonHeldStepsOnlyWhileThePointerIsOnIt)
{
    SetFocus(Spin->Edit());
    Spin->SetValue(1000);
    MouseOnArrow(true);
    PressArrow(true);
    RECT window;
    GetWindowRect(Window, &window);
    // A point near the lower left corner of the window, well away from the arrows; the button is
    // still held, as no release was sent.
    SetCursorPos(window.left + 20, window.bottom - 10);
    const double start = Milliseconds();
    Watch(start, [&](const std::vector<double>&) { return Milliseconds() - start > 800; });
    EXPECT_EQ(Text(), "1100");

    MouseOnArrow(true);
    // Ends at the first change, and the release follows at once, before the next repeat is due, so
    // exactly one step is expected.
    Watch(Milliseconds(), [](const std::vector<double>& changes) { return !changes.empty(); });
    ReleaseArrow(true);
    EXPECT_EQ(Text(), "1200") << "steps again once the pointer is back";
}

TEST_F(SpinEditWin32, TypingTakesDigitsSignsAndTheDecimalSeparatorOnly)
{
    SetFocus(Spin->Edit());
    SetText("");
    const std::string separator(1, DecimalSeparator());
    // The cast keeps 0xE9 a value of one byte; a signed char would be extended to a large WPARAM.
    // It stands for a letter past ASCII, which the filter must drop too.
    for (char c : "1a2 x$" + separator + "+-e\xE9")
        PressKey(WM_CHAR, static_cast<unsigned char>(c));
    EXPECT_EQ(Text(), "12" + separator + "+-");

    // Control keys are taken: Backspace.
    PressKey(WM_CHAR, VK_BACK);
    EXPECT_EQ(Text(), "12" + separator + "+");
}

TEST_F(SpinEditWin32, PastedTextIsNotFiltered)
{
    const std::string pasted = " $3E8";
    ASSERT_TRUE(OpenClipboard(Window));
    EmptyClipboard();
    // The clipboard wants a movable block, and CF_TEXT ends with a NUL, hence the extra byte. Once
    // SetClipboardData has taken the block it belongs to the system and is not freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, pasted.size() + 1);
    std::memcpy(GlobalLock(block), pasted.c_str(), pasted.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    // Closed before pasting, since the edit box has to open the clipboard itself.
    CloseClipboard();

    SetFocus(Spin->Edit());
    // Ctrl+V reaches an edit box as the control character 22, which is 'V' (86) less '@' (64),
    // while the menu sends WM_PASTE; both must put in the text whole.
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
    } rows[] = {
        {"Ctrl+V", WM_CHAR, 'V' - '@'},
        {"the edit menu's Paste", WM_PASTE, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetText("");
        SendMessageA(Spin->Edit(), row.message, row.wParam, 0);
        EXPECT_EQ(Text(), pasted);
        EXPECT_EQ(Spin->Value(), 1000);
    }
}

TEST_F(SpinEditWin32, LeavingTheFieldForAnotherControlBringsANumberIntoRange)
{
    for (const TSpinFocusOutCase& row : kSpinFocusOutCases) {
        SCOPED_TRACE(row.name);
        // Each row ends with the focus in the other field, so it is moved back first; the text is
        // set only then, so that leaving acts on this row's text.
        SetFocus(Spin->Edit());
        ASSERT_EQ(GetFocus(), Spin->Edit());
        SetText(row.text);
        SetFocus(Other);
        ASSERT_EQ(GetFocus(), Other);
        EXPECT_EQ(Text(), row.after);
    }
}

TEST_F(SpinEditWin32, SwitchingToAnotherWindowLeavesTheText)
{
    SetFocus(Spin->Edit());
    SetText("50");
    // A window of its own with no parent, so the fixture does not destroy it and the test has to.
    HWND elsewhere = CreateWindowExA(0, "STATIC", "elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
    // Activating it takes the focus from the field without giving it to another control of the
    // same window, so 50 stays although it is below the minimum.
    SetActiveWindow(elsewhere);
    Pump();
    EXPECT_NE(GetFocus(), Spin->Edit());
    EXPECT_EQ(Text(), "50");
    DestroyWindow(elsewhere);
}

} // namespace
