#include "win32/Unit2.h"

#include "core/Layout.h"
#include "win32/Accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <utility>

namespace {

// Command tells the buttons apart by these ids, so they must stay distinct; kButton2 is 102.
// Controls that share kOther are never looked up by id here.
enum : int {
    kButton1 = 101, kButton2,
    kEdit1 = 201, kEdit2, kSpinEdit1,
    kCheckBox1 = 301,
    kOther = 400,
};

// The cache size field is kept apart, in SpinEdit1.
const TControlSlot<Tsettings> kSlots[] = {
    {"Bevel1", &Tsettings::Bevel1, kOther},
    {"Label1", &Tsettings::Label1, kOther},
    {"Edit1", &Tsettings::Edit1, kEdit1},
    {"Button1", &Tsettings::Button1, kButton1},
    {"Label2", &Tsettings::Label2, kOther},
    {"Edit2", &Tsettings::Edit2, kEdit2},
    {"Button2", &Tsettings::Button2, kButton2},
    {"Label3", &Tsettings::Label3, kOther},
    {"CheckBox1", &Tsettings::CheckBox1, kCheckBox1},
    {"OKBtn", &Tsettings::OKBtn, IDOK},
    {"CancelBtn", &Tsettings::CancelBtn, IDCANCEL},
};

// A static frame draws its edge and leaves its inside to the window beneath, which clips it;
// the bevel fills its inside with the face colour itself.
LRESULT CALLBACK BevelProc(HWND bevel, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_ERASEBKGND) {
        RECT rect;
        GetClientRect(bevel, &rect);
        FillRect(reinterpret_cast<HDC>(wParam), &rect, GetSysColorBrush(COLOR_BTNFACE));
        // A nonzero result tells Windows the background is already erased.
        return 1;
    }
    return DefSubclassProc(bevel, message, wParam, lParam);
}

} // namespace

Tsettings::Tsettings(TAppState& state, IFileDialogs& fileDialogs,
                     std::function<void(const std::string& movieDir)> pointMainDialogs, HWND owner)
    : TWin32Dialog("Tsettings", kSettingsLayout.Caption, kSettingsLayout.ClientWidth, kSettingsLayout.ClientHeight)
    , Owner(owner)
{
    for (const TControlLayout* control : CreationOrder(kSettingsLayout)) {
        if (control->Kind == TControlKind::SpinEdit) {
            SpinEdit1.emplace(MakeControl(kSettingsLayout, *control, TWin32SpinEdit::WindowClass(), 0,
                                          WS_EX_CONTROLPARENT, kSpinEdit1),
                              kCacheSizeRange, kCacheSizeStep);
            SpinEdit1->SetValue(kDefaultCacheSize);
            // The focus goes to the field's edit box, before which the system finds no label: to
            // a screen reader, that edit box is the spin button, called by the field's label.
            SetAccessible(SpinEdit1->Edit(), kSettingsLayout.Control("Label3").Caption, ROLE_SYSTEM_SPINBUTTON);
            continue;
        }
        const TControlSlot<Tsettings>& slot = SlotOf(kSlots, control->Name);
        // The fields hold their own names until the first showing fills them.
        const char* text = control->Kind == TControlKind::Edit ? control->Name : nullptr;
        this->*slot.Handle = MakeControl(kSettingsLayout, *control, slot.Id, slot.Style, text);
    }
    SetWindowSubclass(Bevel1, BevelProc, 1, 0);
    SetFirstFocus(Edit1);

    Edit1Box.Handle = Edit1;
    Edit2Box.Handle = Edit2;
    CheckBox1Box.Handle = CheckBox1;
    Settings.emplace(state, fileDialogs, std::move(pointMainDialogs),
                     TSettingsControls{Edit1Box, Edit2Box, *SpinEdit1, CheckBox1Box, OpenDialog1},
                     TWindowOwner(Handle()));
}

void Tsettings::ShowModal()
{
    TWin32Dialog::ShowModal(Owner);
}

void Tsettings::Command(int id, int code, HWND)
{
    // Edit fields send WM_COMMAND too, for instance on each change of text. Enter on a focused
    // Button2 also arrives here, as id 102 with BN_CLICKED.
    if (code != BN_CLICKED)
        return;
    if (id == kButton1)
        Button1Click();
    else if (id == kButton2)
        Button2Click();
}

// Reached through Activate at every showing, once the window is visible and the focus restored.
void Tsettings::FormActivate()
{
    Settings->FormActivate();
}

void Tsettings::Button1Click()
{
    Settings->Button1Click();
}

void Tsettings::Button2Click()
{
    Settings->Button2Click();
}

// The base calls this before it closes the dialog; Cancel, Escape and the close box bypass it.
void Tsettings::OKBtnClick()
{
    Settings->OKBtnClick();
}
