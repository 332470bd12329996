#include "win32/Win32Window.h"

#include "win32/Accessible.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// How many controls the control sits inside.
int Depth(const TWindowLayout& layout, const TControlLayout& control)
{
    int depth = 0;
    // An empty Parent means the control sits on the window itself, giving 0; a control in a panel
    // in a group box gives 2. The chain of parents must end, or this loops forever.
    for (const char* parent = control.Parent; *parent; parent = layout.Control(parent).Parent)
        ++depth;
    return depth;
}

bool IsGroupBox(HWND control)
{
    char name[16] = "";
    GetClassNameA(control, name, sizeof name);
    return lstrcmpiA(name, "BUTTON") == 0 && (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The frames lie under everything in the Z order, so the control after a group box there is not
// the group's first: that is the first control Tab visits inside the group's frame.
HWND FirstInside(HWND window, HWND group)
{
    RECT frame{};
    GetWindowRect(group, &frame);
    const HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    HWND at = first;
    do {
        RECT place{};
        GetWindowRect(at, &place);
        if (place.left >= frame.left && place.top >= frame.top && place.right <= frame.right
            && place.bottom <= frame.bottom)
            return at;
        at = GetNextDlgTabItem(window, at, FALSE);
    } while (at && at != first);
    return nullptr;
}

} // namespace

int ScreenDpi()
{
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return pixels > 0 ? pixels : 96;
    }();
    return dpi;
}

int Scaled(int pixels)
{
    return MulDiv(pixels, ScreenDpi(), 96);
}

TPlace Scaled(const TPlace& place)
{
    const int left = Scaled(place.Left);
    const int top = Scaled(place.Top);
    return {left, top, Scaled(place.Left + place.Width) - left, Scaled(place.Top + place.Height) - top};
}

HFONT DialogFont()
{
    static const HFONT font = [] {
        const int height = -MulDiv(8, ScreenDpi(), 72);
        return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    }();
    return font;
}

SIZE DialogTextSize(const char* text)
{
    HDC screen = GetDC(nullptr);
    // A fresh screen DC holds the system font, so the dialog font must be selected for the size to
    // match what the label draws.
    HGDIOBJ old = SelectObject(screen, DialogFont());
    SIZE size{};
    GetTextExtentPoint32A(screen, text, lstrlenA(text), &size);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return size;
}

void CentreOnScreen(HWND window)
{
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &screen);
    const RECT& area = screen.rcWork;
    RECT frame{};
    GetWindowRect(window, &frame);
    // A 400 wide frame in a work area from 1920 to 3840 starts at 1920 + 1520 / 2 = 2680.
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - (frame.right - frame.left)) / 2,
                 area.top + (area.bottom - area.top - (frame.bottom - frame.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<const TControlLayout*> CreationOrder(const TWindowLayout& layout)
{
    std::vector<const TControlLayout*> order;
    for (const char* name : layout.TabOrder) {
        for (const TControlLayout& control : layout.Controls)
            if (std::string_view(control.LabelFor) == name)
                order.push_back(&control);
        order.push_back(&layout.Control(name));
    }
    std::vector<const TControlLayout*> frames;
    for (const TControlLayout& control : layout.Controls) {
        if (std::ranges::find(order, &control) == order.end())
            frames.push_back(&control);
    }
    std::ranges::stable_sort(frames, std::ranges::greater{},
                             [&](const TControlLayout* control) { return Depth(layout, *control); });
    order.insert(order.end(), frames.begin(), frames.end());
    return order;
}

TWin32Window::TWin32Window(const TFrame& frame, const char* caption, int clientWidth, int clientHeight)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    if (!GetClassInfoA(instance, frame.ClassName, &windowClass)) {
        windowClass.lpfnWndProc = &TWin32Window::WindowProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = frame.Icon;
        windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = frame.ClassName;
        RegisterClassA(&windowClass);
    }
    RECT outer{0, 0, Scaled(clientWidth), Scaled(clientHeight)};
    AdjustWindowRectEx(&outer, frame.Style, FALSE, frame.ExStyle);
    Window = CreateWindowExA(frame.ExStyle, frame.ClassName, caption, frame.Style, frame.X, frame.Y,
                             outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, this);
}

TWin32Window::~TWin32Window()
{
    if (IsWindow(Window)) {
        // Cleared first, so that the messages DestroyWindow sends go to DefWindowProcA and not to
        // an object half destroyed.
        SetWindowLongPtrA(Window, GWLP_USERDATA, 0);
        DestroyWindow(Window);
    }
}

HWND TWin32Window::MakeControl(const char* windowClass, const char* text, DWORD style, DWORD exStyle, int id, int x,
                               int y, int width, int height)
{
    // For a child window the menu argument carries the control's id. Clipping siblings keeps a
    // frame from painting over the controls that lie on it.
    HWND control = CreateWindowExA(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x, y,
                                   width, height, Window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    return control;
}

HWND TWin32Window::MakeControl(const TWindowLayout& layout, const TControlLayout& control, const char* windowClass,
                               DWORD style, DWORD exStyle, int id, const char* text)
{
    // The shortcut's letter is marked in the caption; the dialog loop takes Alt with it.
    const std::string marked = ShortcutCaption(control);
    const char* shown = text ? text : marked.c_str();
    TPlace place = Scaled(layout.ClientPlace(control.Name));
    if (control.Kind == TControlKind::Label) {
        const SIZE size = DialogTextSize(text ? text : control.Caption);
        place.Width = size.cx;
        place.Height = size.cy;
    }
    HWND made = MakeControl(windowClass, shown, style, exStyle, id, place.Left, place.Top, place.Width, place.Height);
    if (*control.AccessibleName)
        SetAccessible(made, control.AccessibleName);
    return made;
}

HWND TWin32Window::MakeControl(const TWindowLayout& layout, const TControlLayout& control, int id, DWORD style,
                               const char* text)
{
    const auto make = [&](const char* windowClass, DWORD kindStyle, DWORD exStyle) {
        return MakeControl(layout, control, windowClass, kindStyle | style, exStyle, id, text);
    };
    switch (control.Kind) {
    case TControlKind::Label:
        return make("STATIC", SS_LEFT, 0);
    case TControlKind::Edit: {
        HWND edit = make("EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
        // Any length: a path read from kadrix.ini, or the player's command line, must come back
        // whole.
        SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
        return edit;
    }
    // OK is the default button, as Enter clicks it.
    case TControlKind::Button:
        return make("BUTTON", WS_TABSTOP | (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0);
    case TControlKind::CheckBox:
        return make("BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0);
    case TControlKind::GroupBox:
        return make("BUTTON", BS_GROUPBOX, 0);
    case TControlKind::Bevel:
        return make("STATIC", SS_ETCHEDFRAME, 0);
    case TControlKind::Panel:
    case TControlKind::SpinEdit:
    case TControlKind::TreeView:
        break;
    }
    std::abort();
}

TWin32Window* TWin32Window::Of(HWND window)
{
    return reinterpret_cast<TWin32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void TWin32Window::RememberFocus()
{
    const HWND focus = GetFocus();
    if (focus && IsChild(Window, focus))
        Focused = focus;
}

void TWin32Window::RestoreFocus()
{
    // The noted control may have been destroyed since, in which case the first focus is used.
    const HWND focus = Focused && IsWindow(Focused) ? Focused : FirstFocus;
    SetFocus(focus ? focus : Window);
}

LRESULT CALLBACK TWin32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TWin32Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->Window = window;
    }
    TWin32Window* self = Of(window);
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE has stored the object.
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    return self->WindowMessage(message, wParam, lParam);
}

LRESULT TWin32Window::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Back from another window, the focus returns to the control that had it, not to the
    // window itself, where typing would go nowhere.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            RememberFocus();
        else
            RestoreFocus();
        return 0;
    // A window of a class of its own gets the moves a dialog makes for itself: the dialog loop
    // takes a label's or group's shortcut as "to the label, then on to the next control". The
    // label is only where the move starts; it never holds the focus.
    case WM_NEXTDLGCTL: {
        if (LOWORD(lParam)) {
            MoveFrom = reinterpret_cast<HWND>(wParam);
            return 0;
        }
        const HWND from = MoveFrom ? MoveFrom : GetFocus();
        MoveFrom = nullptr;
        if (const HWND to = from && IsGroupBox(from) ? FirstInside(Window, from) : GetNextDlgTabItem(Window, from, wParam != 0))
            SetFocus(to);
        return 0;
    }
    // The shortcut letters are underlined while Alt is held, as in the system's dialogs: hidden
    // at each showing, shown by the dialog loop when Alt goes down.
    case WM_SHOWWINDOW:
        if (wParam) {
            SendMessageA(Window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), 0);
            // wine hands the change to no control: each is told itself.
            EnumChildWindows(
                Window,
                [](HWND control, LPARAM) {
                    SendMessageA(control, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEACCEL), 0);
                    return TRUE;
                },
                0);
        }
        break;
    // Labels, check boxes, frames and read-only boxes on the face colour.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefWindowProcA(Window, message, wParam, lParam);
}
