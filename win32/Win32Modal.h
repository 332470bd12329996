#pragma once

// The dialogs run a modal loop of their own rather than DialogBox's, which builds a dialog from a
// template in dialog units: they are made at the layout's pixel places, as the main window is.
#include "win32/Win32Window.h"

#include <windows.h>

class TWin32Dialog : public TWin32Window {
public:
    // className names the window class, registered on first use.
    TWin32Dialog(const char* className, const char* caption, int clientWidth, int clientHeight);

    // Shows the dialog over owner, which is disabled meanwhile, and returns once it is closed:
    // true when it was closed with OK. Centred on the screen at the first showing, later where
    // it was left; the focus goes back to the control that had it when the dialog last closed.
    // Enter clicks a focused push button and otherwise OK (IDOK); Escape clicks Cancel
    // (IDCANCEL); neither acts with Shift, Ctrl or Alt held. The close box is Cancel.
    bool ShowModal(HWND owner);
    bool Showing() const { return Running; }

protected:
    // Once each showing, when the dialog is up and before the user can act.
    virtual void Activate() {}
    // A control's WM_COMMAND, other than OK's and Cancel's.
    virtual void Command(int /*id*/, int /*code*/, HWND /*control*/) {}
    // OK was clicked; the dialog closes after it.
    virtual void OnOK() {}
    // Any message before the dialog's own handling; true when handled, with its result.
    virtual bool Message(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/)
    {
        return false;
    }

private:
    LRESULT WindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Enter and Escape as the dialog takes them; true when the key was used.
    bool DialogKey(const MSG& message);
    void Close(bool ok);

    bool ShownBefore = false;
    bool Running = false;
    bool Result = false;
};
