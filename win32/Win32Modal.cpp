#include "win32/Win32Modal.h"

#include "win32/Accessible.h"

#include <oleacc.h>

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

TWin32Dialog::TWin32Dialog(const char* className, const char* caption, int clientWidth, int clientHeight)
    : TWin32Window({className, nullptr, kDialogStyle, kDialogExStyle, 0, 0}, caption, clientWidth, clientHeight)
{
    // A window of a class of its own is a plain client area to the system, not a dialog.
    SetAccessible(Handle(), nullptr, ROLE_SYSTEM_DIALOG);
    // No system menu entries for sizing a window that keeps its size.
    if (HMENU menu = GetSystemMenu(Handle(), FALSE)) {
        for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
            DeleteMenu(menu, command, MF_BYCOMMAND);
    }
}

bool TWin32Dialog::ShowModal(HWND owner)
{
    if (Running)
        return false;
    const HWND window = Handle();
    // The owner keeps the dialog above it and out of the task bar.
    SetWindowLongPtrA(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    if (!ShownBefore) {
        CentreOnScreen(window);
        ShownBefore = true;
    }

    Running = true;
    Result = false;
    if (owner)
        EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    RestoreFocus();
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
        if (DialogKey(message) || IsDialogMessageA(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    RememberFocus();
    // The owner is enabled before the dialog goes, so that it is the window activated next.
    if (owner)
        EnableWindow(owner, TRUE);
    ShowWindow(window, SW_HIDE);
    if (owner)
        SetActiveWindow(owner);
    return Result;
}

bool TWin32Dialog::DialogKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN || (message.wParam != VK_RETURN && message.wParam != VK_ESCAPE))
        return false;
    const HWND window = Handle();
    if (message.hwnd != window && !IsChild(window, message.hwnd))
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
    HWND button = GetDlgItem(window, id);
    if (button && !IsWindowEnabled(button))
        return true;
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

void TWin32Dialog::Close(bool ok)
{
    Result = ok;
    Running = false;
    // Wakes the loop, which may be waiting for a message.
    PostMessageA(Handle(), WM_NULL, 0, 0);
}

LRESULT TWin32Dialog::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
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
    }
    return TWin32Window::WindowMessage(message, wParam, lParam);
}
