#include "win32/Unit2.h"

#include <commctrl.h>

#include <string>
#include <utility>

namespace {

enum : int {
    kButton1 = 101, kButton2,
    kEdit1 = 201, kEdit2, kSpinEdit1,
    kCheckBox1 = 301,
    kOther = 400,
};

// A static frame draws its edge and leaves its inside to the window beneath, which clips it;
// the bevel fills its inside with the face colour itself.
LRESULT CALLBACK BevelProc(HWND bevel, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_ERASEBKGND) {
        RECT rect;
        GetClientRect(bevel, &rect);
        FillRect(reinterpret_cast<HDC>(wParam), &rect, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    return DefSubclassProc(bevel, message, wParam, lParam);
}

} // namespace

Tsettings::Tsettings(TAppState& state, IFileDialogs& fileDialogs,
                     std::function<void(const std::string& movieDir)> pointMainDialogs, HWND owner)
    : TWin32Dialog("Tsettings", "settings", 536, 231)
    , Owner(owner)
{
    // In tab order; the labels and the bevel come last, under the controls drawn on them.
    auto edit = [&](int id, const char* text, int y) {
        HWND control = MakeControl("EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, id, 112, y, 313, 21);
        // A path of any length read from kadrix.ini must come back unshortened.
        SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
        return control;
    };
    auto button = [&](int id, const char* text, DWORD type, int x, int y) {
        return MakeControl("BUTTON", text, WS_TABSTOP | type, 0, id, x, y, 75, 25);
    };
    Edit1 = edit(kEdit1, "Edit1", 24);
    Button1 = button(kButton1, "Select", BS_PUSHBUTTON, 440, 24);
    Edit2 = edit(kEdit2, "Edit2", 64);
    Button2 = button(kButton2, "Select", BS_PUSHBUTTON, 440, 64);
    SpinEdit1.emplace(MakeControl(TWin32SpinEdit::WindowClass(), "", 0, WS_EX_CONTROLPARENT, kSpinEdit1, 112, 104,
                                  65, 22),
                      kCacheSizeRange, kCacheSizeStep);
    SpinEdit1->SetValue(kDefaultCacheSize);
    CheckBox1 = MakeControl("BUTTON", "save recently used parameters and restore after startup",
                            WS_TABSTOP | BS_AUTOCHECKBOX, 0, kCheckBox1, 112, 152, 305, 17);
    OKBtn = button(IDOK, "OK", BS_DEFPUSHBUTTON, 191, 196);
    CancelBtn = button(IDCANCEL, "Cancel", BS_PUSHBUTTON, 271, 196);

    auto label = [&](const char* text, int x, int y) {
        const SIZE size = DialogTextSize(text);
        return MakeControl("STATIC", text, SS_LEFT | SS_NOPREFIX, 0, kOther, x, y, size.cx, size.cy);
    };
    Label1 = label("mplayer location:", 24, 28);
    Label2 = label("movie directory:", 29, 68);
    Label3 = label("cache size (kB):", 28, 108);

    Bevel1 = MakeControl("STATIC", "", SS_ETCHEDFRAME, 0, kOther, 8, 8, 521, 177);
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

void Tsettings::SetPicker(IModalDialog* picker)
{
    Settings->SetPicker(picker);
}

void Tsettings::Command(int id, int code, HWND)
{
    if (code != BN_CLICKED)
        return;
    if (id == kButton1)
        Button1Click();
    else if (id == kButton2)
        Button2Click();
}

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

void Tsettings::OKBtnClick()
{
    Settings->OKBtnClick();
}
