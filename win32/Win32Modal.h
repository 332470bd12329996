#pragma once

// The fixed dialogs of the Windows build: a caption, a client area of a given size, a dialog
// border with no minimise or maximise box, controls in MS Sans Serif 8 pt made in tab order,
// and a modal showing over the window that opens it.
#include <windows.h>

// 8 points of MS Sans Serif at the screen's resolution; one font for every window.
HFONT DialogFont();
// The room a text takes in that font: a label is made as large as its text.
SIZE DialogTextSize(const char* text);

class TWin32Dialog {
public:
    // className names the window class, registered on first use.
    TWin32Dialog(const char* className, const char* caption, int clientWidth, int clientHeight);
    virtual ~TWin32Dialog();
    TWin32Dialog(const TWin32Dialog&) = delete;
    TWin32Dialog& operator=(const TWin32Dialog&) = delete;

    HWND Handle() const { return Window; }

    // A child control at its place in the client area, in the dialog's font; the first made
    // comes first in the tab order.
    HWND MakeControl(const char* windowClass, const char* text, DWORD style, DWORD exStyle, int id, int x, int y,
                     int width, int height);
    // The control the focus starts on at the first showing.
    void SetFirstFocus(HWND control) { FirstFocus = control; }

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
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Enter and Escape as the dialog takes them; true when the key was used.
    bool DialogKey(const MSG& message);
    void Close(bool ok);

    HWND Window = nullptr;
    HWND FirstFocus = nullptr;
    HWND Focused = nullptr;
    bool ShownBefore = false;
    bool Running = false;
    bool Result = false;
};
