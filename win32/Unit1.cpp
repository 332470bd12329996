#include "win32/Unit1.h"

#include "os/Os.h"

#include "core/Layout.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

const char kWindowClass[] = "Tmain";
const char kPanelClass[] = "TPanel";
const DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Control ids: none is IDOK or IDCANCEL, as the window has no default or cancel button.
enum : int {
    kButton1 = 101, kButton2, kButton3, kButton4, kButton5, kButton6,
    kEdit1 = 201, kEdit2, kEdit3, kEdit4, kEdit5,
    kOther = 300,
};

// The window's own message: the launcher has reported something (Tmain::Failures).
const UINT kFailureReported = WM_APP + 1;

// The panels' bevels, by the panel's id.
const int kPanel1 = 301;
const int kPanel2 = 302;

const TControlSlot<Tmain> kSlots[] = {
    {"Panel2", &Tmain::Panel2, kPanel2},
    {"GroupBox1", &Tmain::GroupBox1, kOther},
    {"Label1", &Tmain::Label1, kOther},
    {"Edit1", &Tmain::Edit1, kEdit1},
    {"Button1", &Tmain::Button1, kButton1},
    {"Label2", &Tmain::Label2, kOther},
    {"Edit2", &Tmain::Edit2, kEdit2},
    {"Button2", &Tmain::Button2, kButton2},
    {"Label3", &Tmain::Label3, kOther},
    {"Edit4", &Tmain::Edit4, kEdit4},
    {"Button5", &Tmain::Button5, kButton5},
    {"CheckBox1", &Tmain::CheckBox1, kOther},
    {"CheckBox2", &Tmain::CheckBox2, kOther},
    {"CheckBox3", &Tmain::CheckBox3, kOther},
    {"Panel1", &Tmain::Panel1, kPanel1},
    {"Button3", &Tmain::Button3, kButton3},
    {"GroupBox2", &Tmain::GroupBox2, kOther},
    {"Edit5", &Tmain::Edit5, kEdit5},
    {"Button6", &Tmain::Button6, kButton6},
    // The player's command line is shown, not typed.
    {"Edit3", &Tmain::Edit3, kEdit3, ES_READONLY},
    {"Button4", &Tmain::Button4, kButton4},
};

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(panel, &paint);
        RECT rect;
        GetClientRect(panel, &rect);
        FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
        const UINT edge = GetDlgCtrlID(panel) == kPanel2 ? BDR_SUNKENOUTER | BDR_RAISEDINNER : BDR_RAISEDOUTER;
        DrawEdge(dc, &rect, edge, BF_RECT);
        EndPaint(panel, &paint);
        return 0;
    }
    // A panel keeps the window's font, as every control does.
    if (message == WM_SETFONT) {
        SetWindowLongPtrA(panel, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        return 0;
    }
    if (message == WM_GETFONT)
        return GetWindowLongPtrA(panel, GWLP_USERDATA);
    return DefWindowProcA(panel, message, wParam, lParam);
}

// A group box draws its frame and caption but leaves its inside to whatever lies beneath; here
// that is a sibling it clips, so it fills its inside with the face colour itself.
LRESULT CALLBACK GroupBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(box, GWLP_USERDATA));
    if (message == WM_ERASEBKGND) {
        RECT rect;
        GetClientRect(box, &rect);
        FillRect(reinterpret_cast<HDC>(wParam), &rect, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    return CallWindowProcA(original, box, message, wParam, lParam);
}

// The program's own icon, from its resources; the system's where there is none.
HICON ProgramIcon()
{
    const HICON icon = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
    return icon ? icon : LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
}

void RegisterPanelClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA panel{};
    panel.lpfnWndProc = PanelProc;
    panel.hInstance = GetModuleHandleA(nullptr);
    panel.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    panel.lpszClassName = kPanelClass;
    RegisterClassA(&panel);
    registered = true;
}

} // namespace

Tmain::Tmain(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs, IMessageBoxes& messageBoxes)
    : TWin32Window({kWindowClass, ProgramIcon(), kWindowStyle, 0, CW_USEDEFAULT, CW_USEDEFAULT}, kMainLayout.Caption,
                   kMainLayout.ClientWidth, kMainLayout.ClientHeight)
    , Launcher(launcher)
{
    RegisterPanelClass();
    CreateControls();
    SetFirstFocus(Edit1);
    DragAcceptFiles(Handle(), TRUE);

    Edit1Box.Handle = Edit1;
    Edit2Box.Handle = Edit2;
    Edit4Box.Handle = Edit4;
    Edit5Box.Handle = Edit5;
    CheckBox1Box.Handle = CheckBox1;
    CheckBox2Box.Handle = CheckBox2;
    CheckBox3Box.Handle = CheckBox3;
    Edit3Box.Handle = Edit3;
    Main.emplace(state, launcher, fileDialogs, messageBoxes,
                 TMainControls{Edit1Box, Edit2Box, Edit4Box, Edit5Box, CheckBox1Box, CheckBox2Box, CheckBox3Box,
                               Edit3Box, OpenDialog1, OpenDialog2},
                 TWindowOwner(Handle()));

    // A report comes while the click that started the player is still in hand, or from
    // another thread: the window takes it up as a message of its own, after the click.
    launcher.ReportFailuresTo([this](const TProgramFailure& failure) {
        {
            std::lock_guard guard(FailuresLock);
            Failures.push_back(failure);
        }
        PostMessageA(Handle(), kFailureReported, 0, 0);
    });
}

Tmain::~Tmain()
{
    Launcher.ReportFailuresTo({});
}

void Tmain::CreateControls()
{
    for (const TControlLayout* control : CreationOrder(kMainLayout)) {
        const TControlSlot<Tmain>& slot = SlotOf(kSlots, control->Name);
        this->*slot.Handle = control->Kind == TControlKind::Panel
            ? MakeControl(kMainLayout, *control, kPanelClass, slot.Style, 0, slot.Id)
            : MakeControl(kMainLayout, *control, slot.Id, slot.Style);
    }

    for (HWND box : {GroupBox1, GroupBox2}) {
        SetWindowLongPtrA(box, GWLP_USERDATA, GetWindowLongPtrA(box, GWLP_WNDPROC));
        SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GroupBoxProc));
    }
    for (HWND box : {Edit1, Edit2, Edit4, Edit5}) {
        const LONG_PTR original = GetWindowLongPtrA(box, GWLP_WNDPROC);
        SetWindowLongPtrA(box, GWLP_USERDATA, original);
        SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Tmain::EditProc));
    }
}

void Tmain::Dispatch(MSG& message)
{
    // The dialog manager turns Enter into IDOK, which no button of this window has, so a focused
    // button takes Enter as its click here: with Shift, Ctrl or Alt held too, unlike in the
    // dialogs, and at every repeat.
    const bool enter =
        (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && message.wParam == VK_RETURN;
    const HWND window = Handle();
    if (enter && GetParent(message.hwnd) == window &&
        (SendMessageA(message.hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(message.hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(message.hwnd));
        return;
    }
    if (IsDialogMessageA(window, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

LRESULT Tmain::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case kButton1: Main->Button1Click(); return 0;
            case kButton2: Main->Button2Click(); return 0;
            case kButton3: Main->Button3Click(); return 0;
            // The settings dialog is set on the behaviour once there is one.
            case kButton4: Main->Button4Click(); return 0;
            case kButton5: Main->Button5Click(); return 0;
            case kButton6: Main->Button6Click(); return 0;
            }
        }
        break;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case kFailureReported:
        while (true) {
            TProgramFailure failure;
            {
                std::lock_guard guard(FailuresLock);
                if (Failures.empty())
                    break;
                failure = std::move(Failures.front());
                Failures.pop_front();
            }
            // The box it may show runs a loop of its own, in which the next report can come.
            Main->ProgramFailed(failure);
        }
        return 0;
    case WM_CLOSE:
        if (OnClose)
            OnClose();
        DestroyWindow(Handle());
        return 0;
    case WM_ENDSESSION:
        if (wParam && OnSessionEnd)
            OnSessionEnd();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return TWin32Window::WindowMessage(message, wParam, lParam);
}

LRESULT CALLBACK Tmain::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_USERDATA));
    // Enter reaches the box past the Tab handling of the message loop.
    if (message == WM_GETDLGCODE && wParam == VK_RETURN)
        return CallWindowProcA(original, edit, message, wParam, lParam) | DLGC_WANTMESSAGE;
    // With Alt held the key comes as a system key; it plays all the same.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        auto* self = static_cast<Tmain*>(Of(GetParent(edit)));
        if (self && self->Main) {
            const int id = GetDlgCtrlID(edit);
            const TMainEdit which = id == kEdit1 ? TMainEdit::Edit1
                : id == kEdit2                   ? TMainEdit::Edit2
                : id == kEdit4                   ? TMainEdit::Edit4
                                                 : TMainEdit::Edit5;
            self->Main->EditKeyDown(which, wParam == VK_RETURN ? TKey::Enter : TKey::Other);
        }
    }
    return CallWindowProcA(original, edit, message, wParam, lParam);
}

void Tmain::DropFiles(HDROP drop)
{
    std::vector<std::string> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The shell hands the names over in UTF-16: one the ANSI code page cannot hold comes by
        // its short name, and only where it has none with the code page's stand-ins, as the ANSI
        // call gives it, which names no file.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring wide(length + 1, L'\0');
        DragQueryFileW(drop, i, wide.data(), length + 1);
        wide.resize(length);
        std::string name = AnsiPathName(wide);
        if (name.empty()) {
            name.assign(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
            name.resize(DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size())));
        }
        files.push_back(name);
    }
    DragFinish(drop);
    Main->HandleDroppedFiles(files);
}
