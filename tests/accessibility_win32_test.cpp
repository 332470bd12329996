// The three windows read through the system's accessibility interface (MSAA), as a screen reader
// reads them, against the same table as the Qt windows. wine's oleacc knows fewer controls than
// Windows does: where it describes a button, check box, tree or window only as a plain client
// area, the test says so and checks the name alone.
#include "core/AppState.h"
#include "tests/AccessibleCases.h"
#include "tests/FakeControls.h"
#include "tests/RecordingLauncher.h"
#include "win32/Unit1.h"
#include "win32/Unit2.h"
#include "win32/Unit3.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

bool UnderWine()
{
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

std::string Narrow(BSTR text)
{
    std::string narrow;
    for (UINT i = 0; text && i < SysStringLen(text); ++i)
        narrow += static_cast<char>(text[i]);
    return narrow;
}

LONG RoleOf(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Window:
        return ROLE_SYSTEM_WINDOW;
    case TAccessibleRole::Dialog:
        return ROLE_SYSTEM_DIALOG;
    case TAccessibleRole::Group:
        return ROLE_SYSTEM_GROUPING;
    case TAccessibleRole::Pane:
        return 0;
    case TAccessibleRole::Text:
        return ROLE_SYSTEM_TEXT;
    case TAccessibleRole::SpinButton:
        return ROLE_SYSTEM_SPINBUTTON;
    case TAccessibleRole::PushButton:
        return ROLE_SYSTEM_PUSHBUTTON;
    case TAccessibleRole::CheckBox:
        return ROLE_SYSTEM_CHECKBUTTON;
    case TAccessibleRole::Tree:
        return ROLE_SYSTEM_OUTLINE;
    }
    return 0;
}

// What a reader gets for a window handle.
struct TRead {
    HRESULT Found = E_FAIL;
    HRESULT Described = E_FAIL;
    std::string Name;
    LONG Role = 0;
    LONG State = 0;
    std::string Value;
};

TRead Read(HWND window, LONG object)
{
    TRead read;
    IAccessible* accessible = nullptr;
    read.Found = AccessibleObjectFromWindow(window, object, __uuidof(IAccessible), reinterpret_cast<void**>(&accessible));
    if (FAILED(read.Found) || !accessible) {
        read.Found = FAILED(read.Found) ? read.Found : E_FAIL;
        return read;
    }
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (accessible->get_accName(self, &text) == S_OK) {
        read.Name = Narrow(text);
        SysFreeString(text);
    }
    VARIANT answer;
    VariantInit(&answer);
    read.Described = accessible->get_accRole(self, &answer);
    if (SUCCEEDED(read.Described) && answer.vt == VT_I4)
        read.Role = answer.lVal;
    VariantInit(&answer);
    if (SUCCEEDED(accessible->get_accState(self, &answer)) && answer.vt == VT_I4)
        read.State = answer.lVal;
    text = nullptr;
    if (accessible->get_accValue(self, &text) == S_OK) {
        read.Value = Narrow(text);
        SysFreeString(text);
    }
    accessible->Release();
    return read;
}

class AccessibilityWin32Test : public ::testing::Test {
protected:
    AccessibilityWin32Test()
    {
        CoInitialize(nullptr);
        for (HWND window : {Main.Handle(), Settings.Handle(), Picker.Handle()})
            ShowWindow(window, SW_SHOWNA);
        Handles = {
            {"main", {{"", Main.Handle()}, {"GroupBox1", Main.GroupBox1}, {"GroupBox2", Main.GroupBox2}, {"Edit1", Main.Edit1}, {"Button1", Main.Button1}, {"Edit2", Main.Edit2},
                      {"Button2", Main.Button2}, {"Edit4", Main.Edit4}, {"Button5", Main.Button5},
                      {"CheckBox1", Main.CheckBox1}, {"CheckBox2", Main.CheckBox2}, {"CheckBox3", Main.CheckBox3},
                      {"Button3", Main.Button3}, {"Edit5", Main.Edit5}, {"Button6", Main.Button6},
                      {"Edit3", Main.Edit3}, {"Button4", Main.Button4}}},
            // The focus goes to the cache size field's edit box, which is what a reader reads.
            {"settings", {{"", Settings.Handle()}, {"Edit1", Settings.Edit1}, {"Button1", Settings.Button1},
                          {"Edit2", Settings.Edit2}, {"Button2", Settings.Button2},
                          {"SpinEdit1", Settings.SpinEdit1->Edit()}, {"CheckBox1", Settings.CheckBox1},
                          {"OKBtn", Settings.OKBtn}, {"CancelBtn", Settings.CancelBtn}}},
            {"setdir", {{"", Picker.Handle()}, {"OKBtn", Picker.OKBtn}, {"CancelBtn", Picker.CancelBtn},
                        {"ShellTreeView1", Picker.ShellTreeView1.Handle()}}},
        };
    }
    ~AccessibilityWin32Test() override { CoUninitialize(); }

    TAppState State;
    TRecordingLauncher Launcher;
    TFakeFileDialogs FileDialogs;
    TFakeMessageBoxes MessageBoxes;
    Tmain Main{State, Launcher, FileDialogs, MessageBoxes};
    Tsettings Settings{State, FileDialogs, [](const std::string&) {}, Main.Handle()};
    TFakeEditBox MovieFolder;
    Tsetdir Picker{MovieFolder, Settings.Handle()};
    std::map<std::string, std::map<std::string, HWND>> Handles;
};

TEST_F(AccessibilityWin32Test, EveryWindowAndControlHasItsRoleAndName)
{
    const bool wine = UnderWine();
    std::vector<std::string> unanswered;
    for (const TAccessibleCase& row : kAccessibleCases) {
        if (row.Role == TAccessibleRole::Pane)
            continue;
        const std::string what = std::string(row.Window) + " " + (*row.Control ? row.Control : "window");
        SCOPED_TRACE(what);
        ASSERT_EQ(Handles[row.Window].count(row.Control), 1u);
        const HWND handle = Handles[row.Window][row.Control];
        // A main window is a window with a client area inside; what a dialog is, is said of its
        // client area, as for a control.
        const LONG object = row.Role == TAccessibleRole::Window ? OBJID_WINDOW : OBJID_CLIENT;
        TRead read = Read(handle, object);
        if (wine && object == OBJID_WINDOW && read.Described == E_NOTIMPL) {
            unanswered.push_back(what + ": no window object");
            read = Read(handle, OBJID_CLIENT);
            read.Role = ROLE_SYSTEM_CLIENT;
        }
        ASSERT_EQ(read.Found, S_OK);
        EXPECT_EQ(read.Name, row.Name);
        // A dialog's role is kadrix's own word, not the system's, so wine is no excuse for it.
        if (wine && read.Role == ROLE_SYSTEM_CLIENT && read.Role != RoleOf(row.Role)
            && row.Role != TAccessibleRole::Dialog) {
            if (object != OBJID_WINDOW)
                unanswered.push_back(what + ": role");
        }
        else
            EXPECT_EQ(read.Role, RoleOf(row.Role));
        EXPECT_EQ((read.State & STATE_SYSTEM_READONLY) != 0, row.ReadOnly);
    }
    for (const std::string& gap : unanswered)
        std::cout << "not answered by wine's oleacc: " << gap << "\n";
}

// A group is no control a user stops at: it is heard around the control, as the URL field in
// the URL group.
bool IsGroup(const std::string& window, const std::string& control)
{
    for (const TAccessibleCase& row : kAccessibleCases)
        if (row.Window == window && row.Control == control)
            return row.Role == TAccessibleRole::Group;
    return false;
}

TEST_F(AccessibilityWin32Test, NoTwoControlsOfAWindowShareAName)
{
    for (const auto& [window, controls] : Handles) {
        std::map<std::string, int> names;
        for (const auto& [control, handle] : controls)
            if (*control.c_str() && !IsGroup(window, control))
                ++names[Read(handle, OBJID_CLIENT).Name];
        for (const auto& [name, count] : names)
            EXPECT_EQ(count, 1) << window << ": \"" << name << "\"";
    }
}

TEST_F(AccessibilityWin32Test, TheCacheSizeFieldReadsItsNumber)
{
    Settings.SpinEdit1->SetValue(4000);
    const TRead read = Read(Settings.SpinEdit1->Edit(), OBJID_CLIENT);
    ASSERT_EQ(read.Found, S_OK);
    EXPECT_EQ(read.Value, "4000");
    EXPECT_EQ(read.Role, ROLE_SYSTEM_SPINBUTTON);
}

// The tree's name is the tree's: an item is called by its own text, as the system has it, and
// where the system does not describe items it says nothing of them, rather than the tree's name.
TEST_F(AccessibilityWin32Test, TheTreesItemsAreNotCalledByTheTreesName)
{
    Picker.ShellTreeView1.Fill();
    const HWND tree = Picker.ShellTreeView1.Handle();
    char text[MAX_PATH] = "";
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = TreeView_GetRoot(tree);
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(TreeView_GetItem(tree, &item));
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(tree, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&accessible)),
              S_OK);
    for (LONG id = 1; id <= 2; ++id) {
        SCOPED_TRACE(id);
        VARIANT child;
        child.vt = VT_I4;
        child.lVal = id;
        BSTR name = nullptr;
        const HRESULT answer = accessible->get_accName(child, &name);
        const std::string named = Narrow(name);
        SysFreeString(name);
        EXPECT_NE(named, "Folders");
        if (answer == S_OK && id == 1) {
            EXPECT_EQ(named, text);
        }
    }
    accessible->Release();
}

// The windows a value change was announced for, as a reader's hook hears them.
std::vector<HWND> gValueChanged;

void CALLBACK HearValueChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (object == OBJID_CLIENT && child == CHILDID_SELF)
        gValueChanged.push_back(window);
}

TEST_F(AccessibilityWin32Test, ANewNumberInTheCacheSizeFieldIsAnnounced)
{
    Settings.SpinEdit1->SetValue(1000);
    gValueChanged.clear();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                               &HearValueChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const HWND edit = Settings.SpinEdit1->Edit();
    SendMessageA(edit, WM_KEYDOWN, VK_UP, 1);
    SendMessageA(edit, WM_KEYUP, VK_UP, 1u << 31 | 1u << 30 | 1);
    EXPECT_EQ(Settings.SpinEdit1->Value(), 1100);
    // The hook hears it as the thread takes its messages; the limit only keeps a broken run from
    // hanging.
    const auto heard = [&] { return std::find(gValueChanged.begin(), gValueChanged.end(), edit) != gValueChanged.end(); };
    const DWORD start = GetTickCount();
    MSG message;
    while (!heard() && GetTickCount() - start < 60000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    UnhookWinEvent(hook);
    EXPECT_TRUE(heard());
}

} // namespace
