#pragma once

// The picker writes its choice into the field it is given and stores nothing itself: the
// choice counts only once the settings dialog beneath it is confirmed.
#include "core/Controls.h"
#include "win32/ShellTree.h"
#include "win32/Win32Modal.h"

#include <windows.h>

class Tsetdir final : public TWin32Dialog, public IModalDialog {
public:
    // edit2 is the settings dialog's movie-folder field, and owner the window the picker is
    // shown over. The tree is filled once, when the picker is first shown.
    Tsetdir(IEditBox& edit2, HWND owner);

    // Over the owner given when the picker was made.
    void ShowModal() override;
    bool ShowModal(HWND owner);

    void OKBtnClick();

private:
    // COM for the shell's folders and menus, from before the tree is filled until it is gone.
    struct TComApartment {
        TComApartment() : Owned(SUCCEEDED(CoInitialize(nullptr))) {}
        ~TComApartment()
        {
            if (Owned)
                CoUninitialize();
        }
        TComApartment(const TComApartment&) = delete;
        TComApartment& operator=(const TComApartment&) = delete;
        bool Owned;
    };

    void OnOK() override { OKBtnClick(); }
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Every control; the tree's window is handed to ShellTreeView1, so the buttons must be
    // declared before it.
    HWND MakeControls();

    IEditBox& Edit2;
    HWND Owner;
    TComApartment Com;
    bool TreeMade = false;

public:
    HWND OKBtn = nullptr;
    HWND CancelBtn = nullptr;
    TShellTree ShellTreeView1;
};
