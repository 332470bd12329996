#pragma once

// Message boxes and file-open dialogs of the Windows build.
#include "core/MessageBoxes.h"
#include "core/OpenDialog.h"

#include <windows.h>

#include <string>

class TWin32MessageBoxes final : public IMessageBoxes {
public:
    void Show(const TMessage& message) override;
    // The window a box that belongs to the main window is shown over; none until there is one.
    HWND MainWindow = nullptr;
};

// Shows GetOpenFileNameA. Once a file is confirmed the working folder is its folder, as it
// always has been; a cancelled dialog changes nothing.
class TWin32FileDialogs final : public IFileDialogs {
public:
    bool Execute(TOpenDialog& dialog, TWindowOwner owner) override;
};

// "desc|pat|desc|pat" as the dialog takes it: each part ended by a NUL, and one more at the end.
std::string Win32Filter(const std::string& filter);
// Where the dialog starts: a folder as it is, a file's folder, or nothing (the working folder).
std::string Win32InitialDir(const std::string& initialDir);
