#pragma once

// The main window's controls as the plain behaviour sees them, over their window handles.
// Texts are the ANSI code page's bytes, handed through as they are.
#include "core/Controls.h"
#include "core/MainWindow.h"

#include <windows.h>

#include <string>

std::string WindowText(HWND window);

struct TWin32EditBox final : IEditBox {
    std::string Text() const override { return WindowText(Handle); }
    void SetText(const std::string& text) override { SetWindowTextA(Handle, text.c_str()); }
    HWND Handle = nullptr;
};

struct TWin32CheckBox final : ICheckBox {
    bool Checked() const override { return SendMessageA(Handle, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void SetChecked(bool checked) override
    {
        SendMessageA(Handle, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    HWND Handle = nullptr;
};

struct TWin32CommandLineBox final : ICommandLineBox {
    void ShowCommandLine(const std::string& text) override { SetWindowTextA(Handle, text.c_str()); }
    // Active Accessibility has no way to say a line without moving the focus; the field holds the
    // string where a reader finds it by Tab.
    void TellStarted(const std::string&) override {}
    HWND Handle = nullptr;
};
