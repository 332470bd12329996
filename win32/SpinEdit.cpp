#include "win32/SpinEdit.h"

#include "win32/Win32Controls.h"

#include <commctrl.h>
#include <windowsx.h>

#include <optional>
#include <string>

namespace {

const char kWindowClass[] = "TSpinEdit";
const int kEditId = 1;
const int kArrowsId = 2;
// On the edit box, whose own timers count from 0.
const UINT_PTR kRepeatTimer = 0x5E;

bool IsAcceptedChar(unsigned char c)
{
    // The separator as the user's locale has it, read at each key as the user may change it; a
    // key types one byte, so only the separator's first can match it.
    char separator[4] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
    const char16_t typed = c;
    const char16_t first = static_cast<unsigned char>(separator[0]);
    return IsSpinKeyAccepted({&typed, 1}, {&first, 1});
}

LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        RECT client;
        GetClientRect(box, &client);
        HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                    0, 0, client.right, client.bottom, box,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), instance, nullptr);
        // Set to the right of the edit box, which it narrows by its own width.
        HWND arrows = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                                      0, 0, GetSystemMetrics(SM_CXVSCROLL), client.bottom, box,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kArrowsId)), instance, nullptr);
        if (!edit || !arrows)
            return -1;
        SendMessageA(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
        // The arrows lap over the box's border and so end short of the field's right edge: both
        // move up to it, so the field fills its place.
        RECT placed;
        GetWindowRect(arrows, &placed);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&placed), 2);
        const int gap = client.right - placed.right;
        if (gap != 0) {
            RECT narrowed;
            GetWindowRect(edit, &narrowed);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&narrowed), 2);
            SetWindowPos(edit, nullptr, 0, 0, narrowed.right - narrowed.left + gap, narrowed.bottom - narrowed.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(arrows, nullptr, placed.left + gap, placed.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_SETFONT:
        SendMessageA(GetDlgItem(box, kEditId), WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return SendMessageA(GetDlgItem(box, kEditId), WM_GETFONT, 0, 0);
    case WM_SETFOCUS:
        SetFocus(GetDlgItem(box, kEditId));
        return 0;
    case WM_COMMAND:
        // Typed, stepped or set, a new text is a new number to a screen reader, which reads the
        // field through its edit box.
        if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE)
            NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, reinterpret_cast<HWND>(lParam), OBJID_CLIENT, CHILDID_SELF);
        return 0;
    case WM_NOTIFY:
        // The field steps its number itself; the arrows keep no count of their own.
        if (reinterpret_cast<const NMHDR*>(lParam)->code == UDN_DELTAPOS)
            return TRUE;
        break;
    }
    return DefWindowProcA(box, message, wParam, lParam);
}

} // namespace

const char* TWin32SpinEdit::WindowClass()
{
    static const bool registered = [] {
        const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&controls);
        WNDCLASSA box{};
        box.lpfnWndProc = BoxProc;
        box.hInstance = GetModuleHandleA(nullptr);
        box.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        box.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        box.lpszClassName = kWindowClass;
        return RegisterClassA(&box) != 0;
    }();
    (void)registered;
    return kWindowClass;
}

TWin32SpinEdit::TWin32SpinEdit(HWND box, TSpinRange range, std::int32_t increment)
    : Range(range)
    , Increment(increment)
    , Box(box)
    , EditBox(GetDlgItem(box, kEditId))
    , Arrows(GetDlgItem(box, kArrowsId))
{
    // Made after the arrows took the edit box as their buddy, so these see its keys first.
    SetWindowSubclass(EditBox, &TWin32SpinEdit::EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(Arrows, &TWin32SpinEdit::ArrowsProc, 1, reinterpret_cast<DWORD_PTR>(this));
    SetValue(Range.Min);
}

TWin32SpinEdit::~TWin32SpinEdit()
{
    if (IsWindow(EditBox)) {
        KillTimer(EditBox, kRepeatTimer);
        RemoveWindowSubclass(EditBox, &TWin32SpinEdit::EditProc, 1);
    }
    if (IsWindow(Arrows))
        RemoveWindowSubclass(Arrows, &TWin32SpinEdit::ArrowsProc, 1);
}

std::int32_t TWin32SpinEdit::Value() const
{
    return ReadSpinValue(WindowText(EditBox), Range.Min);
}

void TWin32SpinEdit::SetValue(std::int32_t value)
{
    SetWindowTextA(EditBox, SpinText(value, Range).c_str());
}

void TWin32SpinEdit::Step(std::int64_t delta)
{
    SetValue(StepSpin(Value(), delta, Range));
}

void TWin32SpinEdit::Press(std::int64_t delta, bool byMouse)
{
    HeldDelta = delta;
    HeldByMouse = byMouse;
    Repeating = false;
    Step(delta);
    SetTimer(EditBox, kRepeatTimer, kSpinRepeatDelayMs, nullptr);
}

void TWin32SpinEdit::Release()
{
    if (HeldDelta != 0)
        KillTimer(EditBox, kRepeatTimer);
    HeldDelta = 0;
    HeldByMouse = false;
    Repeating = false;
}

void TWin32SpinEdit::Repeat()
{
    if (HeldDelta == 0) {
        KillTimer(EditBox, kRepeatTimer);
        return;
    }
    if (!Repeating) {
        SetTimer(EditBox, kRepeatTimer, kSpinRepeatIntervalMs, nullptr);
        Repeating = true;
    }
    // An arrow held with the mouse steps only while the pointer stays on it, as it shows
    // pressed only then; the arrows hold the mouse until it is let go, which ends the repeat.
    if (HeldByMouse) {
        if (GetCapture() != Arrows) {
            Release();
            return;
        }
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(Arrows, &at);
        RECT arrow;
        GetClientRect(Arrows, &arrow);
        if (HeldDelta > 0)
            arrow.bottom /= 2;
        else
            arrow.top = arrow.bottom / 2;
        if (!PtInRect(&arrow, at))
            return;
    }
    Step(HeldDelta);
}

LRESULT CALLBACK TWin32SpinEdit::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self)
{
    auto& spin = *reinterpret_cast<TWin32SpinEdit*>(self);
    switch (message) {
    case WM_CHAR:
        // Only typed characters are filtered; a paste goes in as it is.
        if (!IsAcceptedChar(static_cast<unsigned char>(wParam))) {
            MessageBeep(MB_OK);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            // The keyboard's own repeat is left out: a held key steps at the field's pace.
            const bool repeated = lParam & (1 << 30);
            if (!repeated || spin.HeldDelta == 0)
                spin.Press(wParam == VK_UP ? spin.Increment : -std::int64_t{spin.Increment}, false);
        }
        // On to the arrows, which show the press.
        break;
    case WM_KEYUP:
        if ((wParam == VK_UP || wParam == VK_DOWN) && !spin.HeldByMouse)
            spin.Release();
        break;
    case WM_TIMER:
        if (wParam == kRepeatTimer) {
            spin.Repeat();
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        spin.Release();
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        // Moving to another control of the window brings a number back into range; switching to
        // another program leaves the text as typed.
        const auto to = reinterpret_cast<HWND>(wParam);
        if (to && to != spin.Box && GetAncestor(to, GA_ROOT) == GetAncestor(edit, GA_ROOT)) {
            if (const std::optional<std::string> text = SpinFocusOutText(WindowText(edit), spin.Range))
                SetWindowTextA(edit, text->c_str());
        }
        return result;
    }
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT CALLBACK TWin32SpinEdit::ArrowsProc(HWND arrows, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self)
{
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK)
        return DefSubclassProc(arrows, message, wParam, lParam);
    // The arrows draw the press, take the mouse and put the focus in the edit box.
    const LRESULT result = DefSubclassProc(arrows, message, wParam, lParam);
    auto& spin = *reinterpret_cast<TWin32SpinEdit*>(self);
    RECT client;
    GetClientRect(arrows, &client);
    const bool up = GET_Y_LPARAM(lParam) < client.bottom / 2;
    spin.Press(up ? spin.Increment : -std::int64_t{spin.Increment}, true);
    return result;
}
