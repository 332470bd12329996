#include "win32/Win32Dialogs.h"

#include "core/PlayerArgs.h"
#include "os/Os.h"

#include <commdlg.h>

#include <string>
#include <vector>

void TWin32MessageBoxes::Show(const TMessage& message)
{
    const HWND owner = message.Owner == TMessageOwner::MainWindow ? MainWindow : nullptr;
    const UINT icon = message.Icon == TMessageIcon::Warning ? MB_ICONWARNING : 0;
    MessageBoxA(owner, message.Text.c_str(), message.Caption.c_str(), MB_OK | icon);
}

std::string Win32Filter(const std::string& filter)
{
    std::string result = filter;
    for (char& c : result)
        if (c == '|')
            c = '\0';
    result += '\0';
    // The string's own terminator makes the second NUL.
    return result;
}

std::string Win32InitialDir(const std::string& initialDir)
{
    if (initialDir.empty() || DirectoryExists(initialDir))
        return initialDir;
    const std::string folder = FolderPart(initialDir, TPathStyle::Windows);
    return DirectoryExists(folder) ? folder : std::string();
}

namespace {

long Width(const RECT& rect) { return rect.right - rect.left; }
long Height(const RECT& rect) { return rect.bottom - rect.top; }

// Puts the dialog where the Linux build puts its own: centred across its owner's screen, less the
// taskbar, with a third of the height left over above it and two thirds below. Left alone, wine
// opens it at its owner's top left corner. The hook runs in a child of the dialog, made before the
// dialog has its final size. That size is there when the dialog says it is made; but where the
// user dragged the last one to another size, wine gives it that size only after this, and then
// reports the selection. Both come before the dialog is shown.
UINT_PTR CALLBACK PlaceOnScreen(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY)
        return 0;
    const HWND box = GetParent(hook);
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    if ((code != CDN_INITDONE && code != CDN_SELCHANGE) || IsWindowVisible(box))
        return 0;
    const HWND owner = GetWindow(box, GW_OWNER);
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoA(MonitorFromWindow(owner ? owner : box, MONITOR_DEFAULTTONEAREST), &screen);
    const RECT& area = screen.rcWork;
    RECT frame{};
    GetWindowRect(box, &frame);
    SetWindowPos(box, nullptr, area.left + (Width(area) - Width(frame)) / 2,
                 area.top + (Height(area) - Height(frame)) / 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// A chosen file as kadrix names it: a name outside the code page by its short name; a typed one
// that has none (no such file yet) with the code page's stand-ins, which name no file.
std::string Chosen(const std::wstring& wide)
{
    if (std::string name = AnsiPathName(wide); !name.empty())
        return name;
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, name.data(), size, nullptr, nullptr);
    return name;
}

} // namespace

bool TWin32FileDialogs::Execute(TOpenDialog& dialog, TWindowOwner owner)
{
    const std::wstring filter = WidenedAnsi(Win32Filter(dialog.Filter));
    const std::wstring initialDir = WidenedAnsi(Win32InitialDir(dialog.InitialDir));
    // Long enough for any path the shell hands back. The wide dialog, so that a file of a name the
    // ANSI code page cannot hold comes back as itself, not with stand-ins.
    std::vector<wchar_t> file(32768, L'\0');
    const auto slash = dialog.FileName.find_last_of("\\/:");
    const std::wstring name = WidenedAnsi(slash == std::string::npos ? dialog.FileName : dialog.FileName.substr(slash + 1));
    name.copy(file.data(), file.size() - 1);

    OPENFILENAMEW box{};
    box.lStructSize = sizeof box;
    box.hwndOwner = static_cast<HWND>(owner.Window);
    box.lpstrFilter = filter.c_str();
    box.nFilterIndex = static_cast<DWORD>(dialog.FilterIndex);
    box.lpstrFile = file.data();
    box.nMaxFile = static_cast<DWORD>(file.size());
    box.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    // A hooked dialog can be resized only when it says so.
    box.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_ENABLEHOOK;
    box.lpfnHook = PlaceOnScreen;
    // The dialog moves the working folder as it browses. Cancelled, it puts it back, so that
    // cancelling changes nothing; confirmed, it leaves it in the chosen file's folder, which a
    // player started next inherits, also when the name was typed with another folder.
    const std::string before = GetSystemDir(sdCurrent);
    if (!GetOpenFileNameW(&box)) {
        SetCurrentDirectoryA(before.c_str());
        return false;
    }
    dialog.FilterIndex = static_cast<int>(box.nFilterIndex);
    const std::wstring chosen = file.data();
    dialog.FileName = Chosen(chosen);
    SetCurrentDirectoryW(chosen.substr(0, box.nFileOffset).c_str());
    return true;
}
