// The native settings dialog under wine: its window and controls, what it shows and what OK
// stores, Enter and Escape, the Select buttons, the place and the focus between showings, all
// driven by window messages while it is shown modally.
#include "core/Layout.h"
#include "tests/FakeControls.h"
#include "tests/SettingsDialogCases.h"
#include "tests/TestFiles.h"
#include "tests/Win32Steps.h"
#include "tests/Win32TestKit.h"
#include "win32/Unit2.h"
#include "win32/Win32Controls.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The folder picker as the settings dialog sees it: it writes its choice into the movie folder
// field, and notes whether the dialog was up beneath it.
struct TFakePicker final : IModalDialog {
    // Returns at once with its choice made, without a message loop of its own. Showing is noted
    // before the text is written, while the call from the dialog is still under way.
    void ShowModal() override
    {
        ++Shown;
        DialogShowing = Dialog && Dialog->Showing();
        if (Dialog)
            SetWindowTextA(Dialog->Edit2, Choice.c_str());
    }
    // Set by TRig once the dialog exists; while it is null a showing is only counted.
    Tsettings* Dialog = nullptr;
    std::string Choice;
    int Shown = 0;
    bool DialogShowing = false;
};

// Replaces the whole text in one message, as a paste over everything would. No WM_CHAR is
// involved, so text that typing would refuse can be put in.
void Type(HWND control, const std::string& text)
{
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Hands the characters to the control one at a time, where its rules for typed keys apply. The
// cast keeps a byte such as 0xE9 at that value; a signed char would be widened to a huge number.
void TypeKeys(HWND control, const std::string& keys)
{
    for (char key : keys)
        SendMessageA(control, WM_CHAR, static_cast<unsigned char>(key), 1);
}

// Posted, not sent: the key has to pass through the dialog's message loop, which is where Tab,
// Enter and Escape get their meaning. Its effect is therefore seen in a later step, not on the
// next line.
void PressKey(HWND control, WPARAM key) { PostMessageA(control, WM_KEYDOWN, key, 1); }

// Changes the key table of this thread, where the high bit, 0x80, marks a key as down. The key
// stays down until the call is repeated with false, so each hold needs its release.
void HoldKey(int key, bool held)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[key] = held ? 0x80 : 0;
    SetKeyboardState(keys);
}

// A click with the mouse: the button takes the focus, then reports the click.
void Click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

// A dialog with everything it works on, made new for most cases so that nothing carries over. The
// members the dialog is built from are declared before it, and the picker is linked in the body,
// when both objects exist.
struct TRig {
    TRig()
    {
        State.PlayerPath = "C:\\player\\mplayer.exe";
        State.MovieDir = "C:\\films";
        State.CacheSize = 4000;
        State.SaveRecent = 1;
        Picker.Dialog = &Dialog;
        Dialog.SettingsDialog().SetPicker(&Picker);
    }

    // Shows the dialog over its owner and runs steps while it is up; true when closed with OK.
    bool Show(std::vector<std::function<void()>> steps)
    {
        // The steps must be in place before ShowModal, which does not return until the dialog has
        // closed. Several tests pass steps that leave the dialog open and count on Show returning
        // all the same.
        TSteps run(Dialog, std::move(steps));
        return Dialog.ShowModal(Owner.Window);
    }

    // Text, keys and focus belong to the box inside the cache size control, not to the TSpinEdit
    // window around it.
    HWND SpinEdit() const { return Dialog.SpinEdit1->Edit(); }

    TOwner Owner;
    TAppState State;
    TFakeFileDialogs FileDialogs;
    TFakePicker Picker;
    // Each folder passed to the callback, in order, so a test can see both the value and how often
    // it came.
    std::vector<std::string> Pointed;
    Tsettings Dialog{State, FileDialogs, [this](const std::string& movieDir) { Pointed.push_back(movieDir); },
                     Owner.Window};
};


// Describes a control by what the layout does not say. The handle comes through a function because
// each test has its own dialog, with its own windows.
struct TControlCase {
    const char* name;
    HWND (*control)(const Tsettings&);
    const char* className;
    // The BS_ type a button must have, or kNoButton for a control that is not a button.
    int buttonType;
    // The window text, where it is not the caption.
    const char* text = nullptr;
};

// Each control of the layout as the dialog makes it; where it is and its caption are the
// layout's.
const TControlCase kControlCases[] = {
    {"Bevel1", [](const Tsettings& d) { return d.Bevel1; }, "Static", kNoButton},
    {"Label1", [](const Tsettings& d) { return d.Label1; }, "Static", kNoButton},
    {"Edit1", [](const Tsettings& d) { return d.Edit1; }, "Edit", kNoButton, "Edit1"},
    {"Button1", [](const Tsettings& d) { return d.Button1; }, "Button", BS_PUSHBUTTON},
    {"Label2", [](const Tsettings& d) { return d.Label2; }, "Static", kNoButton},
    {"Edit2", [](const Tsettings& d) { return d.Edit2; }, "Edit", kNoButton, "Edit2"},
    {"Button2", [](const Tsettings& d) { return d.Button2; }, "Button", BS_PUSHBUTTON},
    {"Label3", [](const Tsettings& d) { return d.Label3; }, "Static", kNoButton},
    {"SpinEdit1", [](const Tsettings& d) { return d.SpinEdit1->Handle(); }, "TSpinEdit", kNoButton},
    {"CheckBox1", [](const Tsettings& d) { return d.CheckBox1; }, "Button", BS_AUTOCHECKBOX},
    {"OKBtn", [](const Tsettings& d) { return d.OKBtn; }, "Button", BS_DEFPUSHBUTTON},
    {"CancelBtn", [](const Tsettings& d) { return d.CancelBtn; }, "Button", BS_PUSHBUTTON},
};

// Where Tab stops for a control of the tab order: in the cache size field, the box inside it.
HWND TabStop(const TRig& rig, std::string_view name)
{
    // The table gives the outer window for this name, but the focus goes to the inner box, so it
    // is answered separately.
    if (name == "SpinEdit1")
        return rig.SpinEdit();
    for (const TControlCase& row : kControlCases)
        if (name == row.name)
            return row.control(rig.Dialog);
    // Records the failure and returns null instead of stopping, so the caller's comparison goes on
    // and fails as well.
    ADD_FAILURE() << "no control " << name;
    return nullptr;
}

TEST(SettingsDialogWin32, IsAFixedDialogWithTheClientAreaOfTheLayout)
{
    TRig rig;
    ExpectFixedDialog(rig.Dialog.Handle(), "Tsettings", kSettingsLayout.Caption, kSettingsLayout.ClientWidth,
                      kSettingsLayout.ClientHeight);
}

// Before its first showing the dialog holds its design texts.
TEST(SettingsDialogWin32, ControlsAreWhereTheLayoutPutsThem)
{
    TRig rig;
    // Catches a control added to the layout without a row in the table, which the loop below would
    // pass over.
    EXPECT_EQ(std::size(kControlCases), kSettingsLayout.Controls.size());
    HDC dc = GetDC(rig.Dialog.Handle());
    // Text is measured with the font selected into the device context, so the dialog's own must be
    // there first. The previous one goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, DialogFont());
    for (const TControlCase& row : kControlCases) {
        SCOPED_TRACE(row.name);
        const HWND control = row.control(rig.Dialog);
        ASSERT_TRUE(IsWindow(control));
        const RECT rect = ExpectLaidOut(control, rig.Dialog.Handle(), kSettingsLayout, row);
        const TControlLayout& laidOut = kSettingsLayout.Control(row.name);
        if (laidOut.Kind == TControlKind::Label) {
            // A label is as large as its text, so nothing of it is cut, and ends before its field.
            SIZE text{};
            GetTextExtentPoint32A(dc, laidOut.Caption, static_cast<int>(std::string(laidOut.Caption).size()), &text);
            EXPECT_EQ(rect.right - rect.left, text.cx);
            EXPECT_EQ(rect.bottom - rect.top, text.cy);
            // The right edge of a RECT lies one past the last column, so being less than the
            // field's left leaves at least one free pixel between them.
            EXPECT_LT(rect.right, OnScreen(kSettingsLayout.ClientPlace(laidOut.LabelFor).Left));
        }
    }
    SelectObject(dc, old);
    ReleaseDC(rig.Dialog.Handle(), dc);
    // The type is a number in the low bits of the style, so the other bits are masked off before
    // comparing.
    EXPECT_EQ(GetWindowLongA(rig.Dialog.Bevel1, GWL_STYLE) & SS_TYPEMASK, SS_ETCHEDFRAME);
    // The state already holds 4000; the design value shows that nothing has been loaded yet.
    EXPECT_EQ(WindowText(rig.SpinEdit()), "1000");
}

TEST(SettingsDialogWin32, NoControlIsUnderTheBevel)
{
    TRig rig;
    ExpectNothingUnderAFrame(rig.Dialog.Handle());
}

TEST(SettingsDialogWin32, EveryControlIsInMSSansSerifOf8Points)
{
    TRig rig;
    for (const TControlCase& row : kControlCases) {
        SCOPED_TRACE(row.name);
        // A frame has no text, and keeps no font.
        if (row.control(rig.Dialog) == rig.Dialog.Bevel1)
            continue;
        // Compares the handle itself: the control must use the shared dialog font, not another one
        // that looks like it.
        ASSERT_EQ(reinterpret_cast<HFONT>(SendMessageA(row.control(rig.Dialog), WM_GETFONT, 0, 0)), DialogFont());
        ExpectDialogFont(row.control(rig.Dialog));
    }
    // The inner box is a window of its own and is not in the table, so its font is checked here.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(rig.SpinEdit(), WM_GETFONT, 0, 0)), DialogFont());
}

TEST(SettingsDialogWin32, TabGoesThroughTheFieldsInTheirOrder)
{
    TRig rig;
    std::vector<HWND> order;
    // Window handles in the order the layout names them, with the cache size given as its inner
    // box, since that is where Tab lands.
    for (const char* name : kSettingsLayout.TabOrder)
        order.push_back(TabStop(rig, name));
    HWND at = order[0];
    // The last round wraps: with eight stops, i = 8 expects order[0], so Tab from the last control
    // must return to the first.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        SCOPED_TRACE(i);
        at = GetNextDlgTabItem(rig.Dialog.Handle(), at, FALSE);
        EXPECT_EQ(at, order[i % order.size()]);
    }

    // And the Tab key goes the same way while the dialog is up.
    std::vector<HWND> tabbed;
    std::vector<std::function<void()>> steps;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Pressing and looking are separate steps, because the posted key is handled only after
        // its step has returned to the dialog's loop.
        steps.push_back([&] { PressKey(GetFocus(), VK_TAB); });
        steps.push_back([&] { tabbed.push_back(GetFocus()); });
    }
    rig.Show(steps);
    ASSERT_EQ(tabbed.size(), order.size());
    // The dialog opens on the first stop, so the first Tab is expected at order[1] and the last
    // back at order[0].
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(tabbed[i], order[(i + 1) % order.size()]) << "Tab " << i + 1;
}

// Alt and a letter as the keyboard sends them, taken by the dialog's loop as it is up.
void PressAltInDialog(HWND dialog, char letter)
{
    // Four events in the order of a real keystroke: Alt down, letter down, letter up, Alt up. The
    // entries are paired from the outside in, 0 with 3 and 1 with 2.
    INPUT keys[4] = {};
    for (INPUT& key : keys)
        key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[3].ki.wVk = VK_MENU;
    // Clears the bit that makes a letter lower case, since the virtual key of a letter is its
    // capital: 'p', 0x70, becomes 'P', 0x50.
    keys[1].ki.wVk = keys[2].ki.wVk = static_cast<WORD>(letter & ~0x20);
    keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    // This runs inside a step, when the dialog's own loop is not fetching messages, so they are
    // fetched here. IsDialogMessageA gets each one first, as it turns Alt and a letter into a move
    // to the control; what it does not take is dispatched as usual.
    WaitUntil([&] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        // Alt is the last key released, so once it reads as up and no key message is waiting, all
        // four events have been handled. Returning sooner would let the caller read the focus too
        // early.
        return (GetAsyncKeyState(VK_MENU) & 0x8000) == 0 && GetQueueStatus(QS_KEY) == 0;
    });
}

// Alt with a label's letter goes to its field, the cache size's to the box inside it, and the
// check box's ticks it.
TEST(SettingsDialogWin32, AltWithACaptionsLetterReachesItsControl)
{
    TRig rig;
    std::vector<std::pair<std::string, HWND>> reached;
    bool ticked = false;
    std::vector<std::function<void()>> steps;
    for (const TControlLayout& control : kSettingsLayout.Controls) {
        if (control.Kind != TControlKind::Label)
            continue;
        // The captured control is an element of the layout itself, not a loop copy, so it is still
        // there when the step runs after the loop.
        steps.push_back([&rig, &reached, &control] {
            // Starts each letter from Cancel, which is not the field of any label here, so the
            // focus found afterwards was brought by the shortcut.
            SetFocus(rig.Dialog.CancelBtn);
            PressAltInDialog(rig.Dialog.Handle(), control.Shortcut);
            reached.emplace_back(control.LabelFor, GetFocus());
        });
    }
    steps.push_back([&] {
        // The box opens ticked, because the state's SaveRecent is 1, and the shortcut toggles it.
        // Clearing it first makes a tick the proof.
        SendMessageA(rig.Dialog.CheckBox1, BM_SETCHECK, BST_UNCHECKED, 0);
        PressAltInDialog(rig.Dialog.Handle(), kSettingsLayout.Control("CheckBox1").Shortcut);
        ticked = SendMessageA(rig.Dialog.CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
    rig.Show(std::move(steps));
    // If a step had not run, or a label had been missed, the loop below would simply check less.
    ASSERT_EQ(reached.size(), 3u);
    for (const auto& [field, focus] : reached) {
        SCOPED_TRACE(field);
        EXPECT_EQ(focus, TabStop(rig, field));
    }
    EXPECT_TRUE(ticked);
}

TEST(SettingsDialogWin32, OkIsTheDefaultButtonAndCancelTheCancelButton)
{
    TRig rig;
    // Windows' dialog key handling reports Enter and Escape under these two ids, so the buttons
    // must carry them to be found.
    EXPECT_EQ(GetDlgCtrlID(rig.Dialog.OKBtn), IDOK);
    EXPECT_EQ(GetDlgCtrlID(rig.Dialog.CancelBtn), IDCANCEL);
    EXPECT_EQ(GetWindowLongA(rig.Dialog.OKBtn, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST(SettingsDialogWin32, ShowsTheSettingsAndOkStoresThemBack)
{
    for (const TSettingsShowCase& row : kSettingsShowCases) {
        SCOPED_TRACE(row.name);
        TRig rig;
        rig.State.PlayerPath = row.playerPath;
        rig.State.MovieDir = row.movieDir;
        rig.State.CacheSize = row.cacheSize;
        rig.State.SaveRecent = row.saveRecent;
        // Puts the box in the opposite of the expected position, so it can only come out right if
        // the showing sets it.
        SendMessageA(rig.Dialog.CheckBox1, BM_SETCHECK, row.checked ? BST_UNCHECKED : BST_CHECKED, 0);
        std::string edit1, edit2, cache;
        // Starts out wrong as well, so a step that did not run fails the check.
        bool checked = !row.checked;
        // The fields are read in the same step that then clicks OK, and compared after the dialog
        // has closed.
        const bool ok = rig.Show({[&] {
            edit1 = WindowText(rig.Dialog.Edit1);
            edit2 = WindowText(rig.Dialog.Edit2);
            cache = WindowText(rig.SpinEdit());
            checked = SendMessageA(rig.Dialog.CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
            Click(rig.Dialog.OKBtn);
        }});
        EXPECT_EQ(edit1, row.playerPath);
        EXPECT_EQ(edit2, row.movieDir);
        EXPECT_EQ(cache, row.cacheText);
        EXPECT_EQ(checked, row.checked);
        // The file dialog is given the full player path as it was loaded, with its file name.
        EXPECT_EQ(rig.Dialog.OpenDialog1.InitialDir, row.playerPath);

        EXPECT_TRUE(ok);
        EXPECT_EQ(rig.State.PlayerPath, row.playerPath);
        EXPECT_EQ(rig.State.MovieDir, row.movieDir);
        EXPECT_EQ(rig.State.CacheSize, row.cacheStored);
        EXPECT_EQ(rig.State.SaveRecent, row.saveRecentStored);
        // Holds exactly one entry, so OK points the main dialogs once and with the folder it
        // stored.
        EXPECT_EQ(rig.Pointed, std::vector<std::string>{row.movieDir});
    }
}

// The cache size field's text as it stands is what OK reads when Enter confirms it.
TEST(SettingsDialogWin32, EnterInTheCacheSizeStoresTheFieldsAsTheyStand)
{
    for (const TSettingsStoreCase& row : kSettingsStoreCases) {
        SCOPED_TRACE(row.name);
        TRig rig;
        // The texts go in during the first step and Enter follows in the second, with the focus
        // already in the cache size box.
        const bool ok = rig.Show({[&] {
                                      Type(rig.Dialog.Edit1, row.typedPlayer);
                                      Type(rig.Dialog.Edit2, row.typedMovieDir);
                                      // Sets the tick directly rather than by a click, which would
                                      // toggle it and so depend on what was loaded.
                                      SendMessageA(rig.Dialog.CheckBox1, BM_SETCHECK,
                                                   row.checked ? BST_CHECKED : BST_UNCHECKED, 0);
                                      SetFocus(rig.SpinEdit());
                                      Type(rig.SpinEdit(), row.cacheText);
                                  },
                                  [&] { PressKey(rig.SpinEdit(), VK_RETURN); }});
        EXPECT_TRUE(ok);
        EXPECT_EQ(rig.State.PlayerPath, row.typedPlayer);
        EXPECT_EQ(rig.State.MovieDir, row.typedMovieDir);
        EXPECT_EQ(rig.State.CacheSize, row.cacheStored);
        EXPECT_EQ(rig.State.SaveRecent, row.saveRecentStored);
        EXPECT_EQ(rig.Pointed, std::vector<std::string>{row.typedMovieDir});
    }
}

TEST(SettingsDialogWin32, EnterStoresTheCacheSizeAsTypedAndAClickStoresItInRange)
{
    for (const TCacheEntryCase& row : kCacheEntryCases) {
        SCOPED_TRACE(row.name);
        TRig rig;
        std::string before;
        const bool ok = rig.Show({[&] {
                                      SetFocus(rig.SpinEdit());
                                      // The field opens with 4000 in it; without emptying it the
                                      // typed characters would be mixed with the old ones.
                                      Type(rig.SpinEdit(), "");
                                      if (row.pasted)
                                          Type(rig.SpinEdit(), row.text);
                                      else
                                          TypeKeys(rig.SpinEdit(), row.text);
                                      // Taken before Enter or the click, to show that the entry
                                      // itself was accepted unchanged and that any change came
                                      // with the confirming.
                                      before = WindowText(rig.SpinEdit());
                                  },
                                  [&] {
                                      // Enter leaves the focus in the box, so its text is stored
                                      // as it stands. Click moves the focus to OK first, and the
                                      // box settles its value on losing it.
                                      if (row.byEnter)
                                          PressKey(rig.SpinEdit(), VK_RETURN);
                                      else
                                          Click(rig.Dialog.OKBtn);
                                  }});
        EXPECT_EQ(before, row.text);
        EXPECT_TRUE(ok);
        EXPECT_EQ(rig.State.CacheSize, row.stored);
    }
}

TEST(SettingsDialogWin32, EnterClicksOkUnlessAButtonHasTheFocus)
{
    // What the key led to. The last three leave the dialog up and differ only in what was opened:
    // the player's file dialog, the folder picker or nothing.
    enum TOutcome { ClosedOK, ClosedCancel, PlayerDialog, Picker, Nothing };
    const struct {
        const char* name;
        HWND (*control)(const Tsettings&);
        int modifier; // held while Enter comes, or 0
        TOutcome outcome;
    } rows[] = {
        {"in the player path", [](const Tsettings& d) { return d.Edit1; }, 0, ClosedOK},
        {"in the movie folder", [](const Tsettings& d) { return d.Edit2; }, 0, ClosedOK},
        {"in the cache size", [](const Tsettings& d) { return d.SpinEdit1->Edit(); }, 0, ClosedOK},
        {"on the check box", [](const Tsettings& d) { return d.CheckBox1; }, 0, ClosedOK},
        {"on OK", [](const Tsettings& d) { return d.OKBtn; }, 0, ClosedOK},
        {"on Cancel", [](const Tsettings& d) { return d.CancelBtn; }, 0, ClosedCancel},
        {"on the player Select", [](const Tsettings& d) { return d.Button1; }, 0, PlayerDialog},
        {"on the folder Select", [](const Tsettings& d) { return d.Button2; }, 0, Picker},
        {"with Shift", [](const Tsettings& d) { return d.Edit1; }, VK_SHIFT, Nothing},
        {"with Ctrl", [](const Tsettings& d) { return d.Edit1; }, VK_CONTROL, Nothing},
        {"with Alt", [](const Tsettings& d) { return d.Edit1; }, VK_MENU, Nothing},
        {"with Shift on OK", [](const Tsettings& d) { return d.OKBtn; }, VK_SHIFT, Nothing},
        {"with Ctrl on the player Select", [](const Tsettings& d) { return d.Button1; }, VK_CONTROL, Nothing},
        {"with Alt on Cancel", [](const Tsettings& d) { return d.CancelBtn; }, VK_MENU, Nothing},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TRig rig;
        // Fetched before the showing; the windows exist from the dialog's construction on.
        const HWND control = row.control(rig.Dialog);
        // Stays false unless the second step finds the dialog still up.
        bool open = false;
        const bool ok = rig.Show({[&] {
                                      // Differs from the 4000 in the state, so the state shows
                                      // afterwards whether OK stored the fields.
                                      Type(rig.SpinEdit(), "3000");
                                      SetFocus(control);
                                      // The key must be down before Enter is posted and remain so
                                      // while the loop handles it, so it is let go only in the
                                      // next step.
                                      if (row.modifier)
                                          HoldKey(row.modifier, true);
                                      PressKey(control, VK_RETURN);
                                  },
                                  [&] {
                                      // Released before anything else, so that the held key does
                                      // not reach the following rows.
                                      if (row.modifier)
                                          HoldKey(row.modifier, false);
                                      open = rig.Dialog.Showing();
                                  }});
        // ShowModal's result is true for OK alone; Cancel and the rows that stayed open both give
        // false.
        EXPECT_EQ(ok, row.outcome == ClosedOK);
        EXPECT_EQ(open, row.outcome == PlayerDialog || row.outcome == Picker || row.outcome == Nothing);
        EXPECT_EQ(rig.State.CacheSize, row.outcome == ClosedOK ? 3000 : 4000);
        EXPECT_EQ(rig.FileDialogs.Asked.size(), row.outcome == PlayerDialog ? 1u : 0u);
        EXPECT_EQ(rig.Picker.Shown, row.outcome == Picker ? 1 : 0);
    }
}

TEST(SettingsDialogWin32, EscapeCancelsFromEveryControlButNotWithAModifier)
{
    // One dialog serves all the controls. Each round leaves a changed player path behind, which
    // the next showing must load over.
    TRig rig;
    const Tsettings& d = rig.Dialog;
    for (HWND control : {d.Edit1, d.Button1, d.Edit2, d.Button2, rig.SpinEdit(), d.CheckBox1, d.OKBtn, d.CancelBtn}) {
        SCOPED_TRACE(ClassOf(control) + " " + std::to_string(GetDlgCtrlID(control)));
        std::vector<bool> openAfterModified;
        std::vector<std::function<void()>> steps;
        // The steps run long after this loop has ended, so each takes its own copy of the
        // modifier.
        for (int modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
            steps.push_back([&, modifier] {
                SetFocus(control);
                HoldKey(modifier, true);
                PressKey(control, VK_ESCAPE);
            });
            steps.push_back([&, modifier] {
                HoldKey(modifier, false);
                openAfterModified.push_back(rig.Dialog.Showing());
            });
        }
        // Plain Escape, after the three that must do nothing. The path is changed first, so that
        // the check at the end has something to find if it were stored.
        steps.push_back([&] {
            Type(rig.Dialog.Edit1, "C:\\elsewhere\\mplayer.exe");
            PressKey(control, VK_ESCAPE);
        });
        EXPECT_FALSE(rig.Show(steps));
        // Three entries, one for each modifier, also show that the dialog was still up for every
        // step before the last.
        EXPECT_EQ(openAfterModified, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(rig.State.PlayerPath, "C:\\player\\mplayer.exe");
    }
}

TEST(SettingsDialogWin32, ClosingWithoutOkStoresNothingAndTheNextShowingReloads)
{
    const struct {
        const char* name;
        std::function<void(Tsettings&)> close;
    } rows[] = {
        {"Cancel button", [](Tsettings& d) { Click(d.CancelBtn); }},
        {"Escape", [](Tsettings& d) { PressKey(d.Edit2, VK_ESCAPE); }},
        {"close box", [](Tsettings& d) { PostMessageA(d.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TRig rig;
        // A copy, since the dialog works on the state itself.
        const TAppState before = rig.State;
        // Changes all four values in the first step and closes in the second, so the edits are in
        // place before the dialog goes.
        const bool ok = rig.Show({[&] {
                                      Type(rig.Dialog.Edit1, "C:\\other\\mplayer.exe");
                                      Type(rig.Dialog.Edit2, "C:\\other");
                                      rig.Dialog.SpinEdit1->SetValue(700);
                                      SendMessageA(rig.Dialog.CheckBox1, BM_SETCHECK, BST_UNCHECKED, 0);
                                  },
                                  [&] { row.close(rig.Dialog); }});
        EXPECT_FALSE(ok);
        EXPECT_EQ(rig.State.PlayerPath, before.PlayerPath);
        EXPECT_EQ(rig.State.MovieDir, before.MovieDir);
        EXPECT_EQ(rig.State.CacheSize, before.CacheSize);
        EXPECT_EQ(rig.State.SaveRecent, before.SaveRecent);
        EXPECT_TRUE(rig.Pointed.empty());

        // A second showing of the same dialog, whose controls still held the abandoned edits; each
        // must read as the state again.
        std::string edit1, edit2, cache;
        bool checked = false;
        rig.Show({[&] {
            edit1 = WindowText(rig.Dialog.Edit1);
            edit2 = WindowText(rig.Dialog.Edit2);
            cache = WindowText(rig.SpinEdit());
            checked = SendMessageA(rig.Dialog.CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
        }});
        EXPECT_EQ(edit1, "C:\\player\\mplayer.exe");
        EXPECT_EQ(edit2, "C:\\films");
        EXPECT_EQ(cache, "4000");
        EXPECT_TRUE(checked);
    }
}

TEST(SettingsDialogWin32, PlayerSelectOffersExecutablesFromThePlayerOverTheDialog)
{
    TRig rig;
    std::string afterCancel, afterChoice, folderKept;
    rig.Show({[&] {
                  // Serves as a mark: if the dialog reloaded its fields when the file dialog
                  // returned, this text would be lost.
                  Type(rig.Dialog.Edit2, "C:\\typed");
                  // No answer has been given to the file dialogs yet, so this first click ends as
                  // cancelled.
                  Click(rig.Dialog.Button1);
                  afterCancel = WindowText(rig.Dialog.Edit1);
              },
              [&] {
                  // A name with a byte above 0x7F, which must reach the field unchanged. The
                  // escape ends at the backslash after it, so it stands for that one byte.
                  rig.FileDialogs.Answer = "C:\\caf\xE9\\mplayer.exe";
                  Click(rig.Dialog.Button1);
                  afterChoice = WindowText(rig.Dialog.Edit1);
                  folderKept = WindowText(rig.Dialog.Edit2);
              }});
    ASSERT_EQ(rig.FileDialogs.Asked.size(), 2u);
    EXPECT_EQ(rig.FileDialogs.Asked[0].Filter, "executable (*.exe)|*.exe|all files (*.*)|*.*");
    EXPECT_EQ(rig.FileDialogs.Asked[0].InitialDir, "C:\\player\\mplayer.exe");
    // The file dialog belongs to the settings dialog, not to the window behind it.
    EXPECT_EQ(rig.FileDialogs.Owners[0], static_cast<void*>(rig.Dialog.Handle()));
    EXPECT_EQ(afterCancel, "C:\\player\\mplayer.exe") << "a cancelled dialog changes nothing";
    EXPECT_EQ(afterChoice, "C:\\caf\xE9\\mplayer.exe");
    EXPECT_EQ(folderKept, "C:\\typed") << "the dialog's return does not reload the fields";
    EXPECT_EQ(rig.State.PlayerPath, "C:\\player\\mplayer.exe") << "stored only on OK";
}

TEST(SettingsDialogWin32, FolderSelectShowsThePickerWhoseChoiceOnlyOkStores)
{
    const struct {
        const char* name;
        bool ok;
        std::string stored;
    } rows[] = {
        {"then Cancel", false, "C:\\films"},
        {"then OK", true, "C:\\picked"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TRig rig;
        // Differs from the stored folder, so the field, the state and the next showing can each
        // tell picked from kept.
        rig.Picker.Choice = "C:\\picked";
        std::string shown;
        rig.Show({[&] { Click(rig.Dialog.Button2); },
                  [&] {
                      shown = WindowText(rig.Dialog.Edit2);
                      Click(row.ok ? rig.Dialog.OKBtn : rig.Dialog.CancelBtn);
                  }});
        EXPECT_EQ(rig.Picker.Shown, 1);
        // The settings dialog must remain up while the picker is open over it.
        EXPECT_TRUE(rig.Picker.DialogShowing);
        EXPECT_EQ(shown, "C:\\picked");
        EXPECT_EQ(rig.State.MovieDir, row.stored);

        // The field still holds the picked folder after Cancel; the next showing has to put
        // C:\films back, while after OK it shows the picked one.
        std::string next;
        rig.Show({[&] { next = WindowText(rig.Dialog.Edit2); }});
        EXPECT_EQ(next, row.stored);
    }
}

TEST(SettingsDialogWin32, TheCacheSizeFieldRefusesLettersStepsAndSettlesInTheDialog)
{
    TRig rig;
    std::string afterLetter, afterUp, afterTab;
    HWND focusAfterTab = nullptr;
    rig.Show({[&] {
                  SetFocus(rig.SpinEdit());
                  // Sent straight to the box, so the refusal of a letter can be read at once.
                  SendMessageA(rig.SpinEdit(), WM_CHAR, 'a', 1);
                  afterLetter = WindowText(rig.SpinEdit());
              },
              [&] { PressKey(rig.SpinEdit(), VK_UP); },
              [&] {
                  // The release that belongs to the arrow press of the step before: bits 30 and 31
                  // mark a key that was down and is now let go, and the low part is a count of
                  // one.
                  PostMessageA(rig.SpinEdit(), WM_KEYUP, VK_UP, 0xC0000001);
                  afterUp = WindowText(rig.SpinEdit());
                  // 50 is below the lowest value, 100. It may stand while the box has the focus,
                  // and leaving by Tab raises it to 100.
                  Type(rig.SpinEdit(), "50");
                  PressKey(rig.SpinEdit(), VK_TAB);
              },
              [&] {
                  focusAfterTab = GetFocus();
                  afterTab = WindowText(rig.SpinEdit());
              }});
    EXPECT_EQ(afterLetter, "4000");
    // One arrow press adds 100 to the 4000 that was loaded.
    EXPECT_EQ(afterUp, "4100");
    EXPECT_EQ(focusAfterTab, rig.Dialog.CheckBox1);
    EXPECT_EQ(afterTab, "100");
}

TEST(SettingsDialogWin32, LongPathsComeBackWhole)
{
    TRig rig;
    // Both are beyond the 32767 characters an edit control lets a user enter by default.
    rig.State.PlayerPath = "C:\\" + std::string(40000, 'p') + "\\mplayer.exe";
    rig.State.MovieDir = "C:\\" + std::string(70000, 'm');
    const TAppState before = rig.State;
    rig.Show({[&] {
        // An empty selection at the very end makes the replacement below an insertion there, so
        // the field has to take more text although it is already this long.
        const int end = GetWindowTextLengthA(rig.Dialog.Edit2);
        SendMessageA(rig.Dialog.Edit2, EM_SETSEL, end, end);
        SendMessageA(rig.Dialog.Edit2, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\\x"));
        Click(rig.Dialog.OKBtn);
    }});
    EXPECT_EQ(rig.State.PlayerPath, before.PlayerPath);
    // Only the folder was edited: it gains the two characters and the player path returns as it
    // was.
    EXPECT_EQ(rig.State.MovieDir, before.MovieDir + "\\x");
}

TEST(SettingsDialogWin32, ShownOverItsOwnerWhichWaitsDisabled)
{
    TRig rig;
    bool visible = false, ownerEnabled = true;
    HWND owner = nullptr, active = nullptr;
    // These can be seen only while the dialog is up, so the step copies them out and they are
    // compared after it has closed.
    rig.Show({[&] {
        // Both flags start with the value that would fail, so the checks do not pass if the step
        // is not run.
        visible = IsWindowVisible(rig.Dialog.Handle());
        ownerEnabled = IsWindowEnabled(rig.Owner.Window);
        owner = GetWindow(rig.Dialog.Handle(), GW_OWNER);
        active = GetActiveWindow();
    }});
    EXPECT_TRUE(visible);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(owner, rig.Owner.Window);
    EXPECT_EQ(active, rig.Dialog.Handle());
    EXPECT_FALSE(IsWindowVisible(rig.Dialog.Handle()));
    // The owner must be usable again once the dialog is gone; left disabled, it would take no
    // input.
    EXPECT_TRUE(IsWindowEnabled(rig.Owner.Window));
}

TEST(SettingsDialogWin32, CentredAtFirstThenWhereItWasLeftWithTheFocusWhereItWas)
{
    TRig rig;
    RECT first{}, second{};
    HWND focusAtFirst = nullptr, focusAtSecond = nullptr;
    rig.Show({[&] {
                  GetWindowRect(rig.Dialog.Handle(), &first);
                  focusAtFirst = GetFocus();
                  // The zero width and height are ignored because of SWP_NOSIZE; only the place
                  // changes.
                  SetWindowPos(rig.Dialog.Handle(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                  // The focus goes to a third control before Cancel is clicked, so the second
                  // showing tells the last focused control from the first one and from this one.
                  SetFocus(rig.SpinEdit());
              },
              [&] { Click(rig.Dialog.CancelBtn); }});
    // Cancel took the focus with its click; the next showing comes back to it.
    rig.Show({[&] {
        GetWindowRect(rig.Dialog.Handle(), &second);
        focusAtSecond = GetFocus();
    }});
    // Half of what the dialog leaves free, rounded as integers are: a dialog 400 wide on a screen
    // of 1024 starts at 312.
    EXPECT_EQ(first.left, (GetSystemMetrics(SM_CXSCREEN) - (first.right - first.left)) / 2);
    EXPECT_EQ(first.top, (GetSystemMetrics(SM_CYSCREEN) - (first.bottom - first.top)) / 2);
    EXPECT_EQ(focusAtFirst, rig.Dialog.Edit1);
    EXPECT_EQ(second.left, 40);
    EXPECT_EQ(second.top, 50);
    EXPECT_EQ(focusAtSecond, rig.Dialog.CancelBtn);

    HWND focusAtThird = nullptr;
    // Enter closes the dialog without moving the focus, so this time the cache size box is where
    // it was left, and the next showing must return to it.
    rig.Show({[&] { SetFocus(rig.SpinEdit()); }, [&] { PressKey(rig.SpinEdit(), VK_RETURN); }});
    rig.Show({[&] { focusAtThird = GetFocus(); }});
    EXPECT_EQ(focusAtThird, rig.SpinEdit());
}

// What is painted, read back from the screen: the bevel's etched edge, and the face colour inside
// it and around the labels rather than the black of nothing painted.
TEST(SettingsDialogWin32, TheBevelIsAnEtchedFrameOnTheFaceColour)
{
    TRig rig;
    // The frame's points are worked out from the layout's place for the bevel, so they follow it
    // if it moves; the points on the plain face are fixed.
    const TPlace bevel = kSettingsLayout.ClientPlace("Bevel1");
    const struct {
        const char* name;
        POINT at; // in the client area
        int colour;
    } places[] = {
        {"the bevel's outer line", {bevel.Left, 100}, COLOR_BTNSHADOW},
        {"the bevel's inner line", {bevel.Left + 1, 100}, COLOR_BTNHIGHLIGHT},
        {"the bevel's top line", {300, bevel.Top}, COLOR_BTNSHADOW},
        {"inside the bevel, right of the cache size", {300, 115}, COLOR_BTNFACE},
        {"inside the bevel, before a label", {16, 30}, COLOR_BTNFACE},
        {"below the check box", {200, 175}, COLOR_BTNFACE},
        {"outside the bevel, beside OK", {100, 205}, COLOR_BTNFACE},
    };
    std::vector<COLORREF> seen;
    rig.Show({[&] {
        // Has any waiting paint done now; otherwise the pixels could be read before the dialog has
        // drawn them.
        UpdateWindow(rig.Dialog.Handle());
        HDC dc = GetDC(rig.Dialog.Handle());
        for (const auto& place : places)
            seen.push_back(GetPixel(dc, place.at.x, place.at.y));
        ReleaseDC(rig.Dialog.Handle(), dc);
    }});
    // Needed before the loop: with no pixels read it would run zero times and the test would pass.
    ASSERT_EQ(seen.size(), std::size(places));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(places[i].name);
        // Compared with the system's current colours, so the result does not depend on the colour
        // scheme in use.
        EXPECT_EQ(seen[i], GetSysColor(places[i].colour));
    }
}

} // namespace
