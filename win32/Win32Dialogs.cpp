#include "Win32Dialogs.h"

#include "Os.h"
#include "PlayerArgs.h"

#include <commdlg.h>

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

bool TWin32FileDialogs::Execute(TOpenDialog& dialog, TWindowOwner owner)
{
    const std::string filter = Win32Filter(dialog.Filter);
    const std::string initialDir = Win32InitialDir(dialog.InitialDir);
    // Long enough for any path the shell hands back.
    std::vector<char> file(32768, '\0');
    const auto slash = dialog.FileName.find_last_of("\\/:");
    const std::string name = slash == std::string::npos ? dialog.FileName : dialog.FileName.substr(slash + 1);
    name.copy(file.data(), file.size() - 1);

    OPENFILENAMEA box{};
    box.lStructSize = sizeof box;
    box.hwndOwner = static_cast<HWND>(owner.Window);
    box.lpstrFilter = filter.c_str();
    box.nFilterIndex = static_cast<DWORD>(dialog.FilterIndex);
    box.lpstrFile = file.data();
    box.nMaxFile = static_cast<DWORD>(file.size());
    box.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    box.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    // The dialog moves the working folder as it browses. Cancelled, it puts it back, so that
    // cancelling changes nothing; confirmed, it leaves it in the chosen file's folder, which a
    // player started next inherits, also when the name was typed with another folder.
    const std::string before = GetSystemDir(sdCurrent);
    if (!GetOpenFileNameA(&box)) {
        SetCurrentDirectoryA(before.c_str());
        return false;
    }
    dialog.FilterIndex = static_cast<int>(box.nFilterIndex);
    dialog.FileName = file.data();
    SetCurrentDirectoryA(dialog.FileName.substr(0, box.nFileOffset).c_str());
    return true;
}
