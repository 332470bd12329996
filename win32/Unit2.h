#pragma once

// The settings dialog of the Windows build: native controls at their places in the client area
// over the plain behaviour of core/SettingsDialog.h.
#include "core/SettingsDialog.h"
#include "win32/SpinEdit.h"
#include "win32/Win32Controls.h"
#include "win32/Win32Modal.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

class Tsettings final : public TWin32Dialog, public IModalDialog {
public:
    // owner is the window the dialog is shown over; pointMainDialogs gives the main window's
    // video and subtitle dialogs a new starting folder.
    Tsettings(TAppState& state, IFileDialogs& fileDialogs,
              std::function<void(const std::string& movieDir)> pointMainDialogs, HWND owner);

    // Shown modally over its owner, as the main window's Settings button shows it.
    void ShowModal() override;
    using TWin32Dialog::ShowModal;
    // What the dialog does, as the program wires it.
    TSettingsDialog& SettingsDialog() { return *Settings; }

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void OKBtnClick();

    HWND Bevel1 = nullptr;
    HWND Label1 = nullptr, Label2 = nullptr, Label3 = nullptr;
    HWND Edit1 = nullptr, Edit2 = nullptr;
    HWND Button1 = nullptr, Button2 = nullptr;
    std::optional<TWin32SpinEdit> SpinEdit1;
    HWND CheckBox1 = nullptr;
    HWND OKBtn = nullptr, CancelBtn = nullptr;

    TOpenDialog OpenDialog1;
    // The movie folder field as the folder picker writes its choice into it.
    TWin32EditBox Edit2Box;

private:
    void Activate() override { FormActivate(); }
    void Command(int id, int code, HWND control) override;
    void OnOK() override { OKBtnClick(); }

    HWND Owner;
    TWin32EditBox Edit1Box;
    TWin32CheckBox CheckBox1Box;
    std::optional<TSettingsDialog> Settings;
};
