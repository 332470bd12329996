#include "win32/Win32Modal.h"

#include <initializer_list>

namespace {

const DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
const DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

bool IsPushButton(HWND control)
{
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    if (lstrcmpiA(name, "Button") != 0)
        return false;
    const LONG_PTR type = GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool ModifierHeld()
{
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

} // namespace

HFONT DialogFont()
{
    static const HFONT font = [] {
        HDC screen = GetDC(nullptr);
        const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(nullptr, screen);
        return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    }();
    return font;
}

SIZE DialogTextSize(const char* text)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, DialogFont());
    SIZE size{};
    GetTextExtentPoint32A(screen, text, lstrlenA(text), &size);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return size;
}

TWin32Dialog::TWin32Dialog(const char* className, const char* caption, int clientWidth, int clientHeight)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    if (!GetClassInfoA(instance, className, &windowClass)) {
        windowClass.lpfnWndProc = &TWin32Dialog::WindowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = className;
        RegisterClassA(&windowClass);
    }
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, kDialogStyle, FALSE, kDialogExStyle);
    Window = CreateWindowExA(kDialogExStyle, className, caption, kDialogStyle, 0, 0, frame.right - frame.left,
                             frame.bottom - frame.top, nullptr, nullptr, instance, this);
    // No system menu entries for sizing a window that keeps its size.
    if (HMENU menu = GetSystemMenu(Window, FALSE)) {
        for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
            DeleteMenu(menu, command, MF_BYCOMMAND);
    }
}

TWin32Dialog::~TWin32Dialog()
{
    if (IsWindow(Window)) {
        SetWindowLongPtrA(Window, GWLP_USERDATA, 0);
        DestroyWindow(Window);
    }
}

HWND TWin32Dialog::MakeControl(const char* windowClass, const char* text, DWORD style, DWORD exStyle, int id, int x,
                               int y, int width, int height)
{
    HWND control = CreateWindowExA(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, x, y,
                                   width, height, Window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleA(nullptr), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    return control;
}

bool TWin32Dialog::ShowModal(HWND owner)
{
    if (Running)
        return false;
    // The owner keeps the dialog above it and out of the task bar.
    SetWindowLongPtrA(Window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    if (!ShownBefore) {
        RECT rect;
        GetWindowRect(Window, &rect);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        SetWindowPos(Window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShownBefore = true;
    }

    Running = true;
    Result = false;
    if (owner)
        EnableWindow(owner, FALSE);
    ShowWindow(Window, SW_SHOW);
    SetActiveWindow(Window);
    HWND focus = Focused && IsWindow(Focused) ? Focused : FirstFocus;
    SetFocus(focus ? focus : Window);
    Activate();

    MSG message;
    while (Running) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the loop that waits below gets the quit too.
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            Running = false;
            break;
        }
        if (DialogKey(message) || IsDialogMessageA(Window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    const HWND last = GetFocus();
    if (last && IsChild(Window, last))
        Focused = last;
    // The owner is enabled before the dialog goes, so that it is the window activated next.
    if (owner)
        EnableWindow(owner, TRUE);
    ShowWindow(Window, SW_HIDE);
    if (owner)
        SetActiveWindow(owner);
    return Result;
}

bool TWin32Dialog::DialogKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE))
        return false;
    if (message.hwnd != Window && !IsChild(Window, message.hwnd))
        return false;
    // A control that takes Enter or Escape itself, such as a label being edited, keeps it.
    const LRESULT code = SendMessageA(message.hwnd, WM_GETDLGCODE, message.wParam,
                                      reinterpret_cast<LPARAM>(&message));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return false;
    if (ModifierHeld())
        return true;
    // The command is sent rather than the button clicked, so the focus stays where it is: a
    // number typed into a field is taken as it stands.
    int id = message.wParam == VK_ESCAPE ? IDCANCEL : IDOK;
    HWND focus = GetFocus();
    if (message.wParam == VK_RETURN && focus && IsPushButton(focus))
        id = GetDlgCtrlID(focus);
    HWND button = GetDlgItem(Window, id);
    if (button && !IsWindowEnabled(button))
        return true;
    SendMessageA(Window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

void TWin32Dialog::Close(bool ok)
{
    Result = ok;
    Running = false;
    // Wakes the loop, which may be waiting for a message.
    PostMessageA(Window, WM_NULL, 0, 0);
}

LRESULT CALLBACK TWin32Dialog::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TWin32Dialog*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->Window = window;
    }
    auto* self = reinterpret_cast<TWin32Dialog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT TWin32Dialog::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (Message(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDOK && code == BN_CLICKED) {
            if (Running) {
                OnOK();
                Close(true);
            }
            return 0;
        }
        if (id == IDCANCEL && code == BN_CLICKED) {
            if (Running)
                Close(false);
            return 0;
        }
        Command(id, code, reinterpret_cast<HWND>(lParam));
        return 0;
    }
    case WM_CLOSE:
        if (Running)
            Close(false);
        return 0;
    // Back from another window, the focus returns to the control that had it, not to the
    // dialog itself, where typing would go nowhere.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(Window, focus))
                Focused = focus;
        } else {
            const HWND focus = Focused && IsWindow(Focused) ? Focused : FirstFocus;
            SetFocus(focus ? focus : Window);
        }
        return 0;
    // Labels, check boxes and frames on the face colour.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefWindowProcA(Window, message, wParam, lParam);
}
