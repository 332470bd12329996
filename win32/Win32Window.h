#pragma once

// What the main window and the dialogs have in common: a window of its own class on the face
// colour, controls in the one font, and the focus kept across a switch to another window.
#include <windows.h>

// 8 points of MS Sans Serif at the screen's resolution; one font for every window.
HFONT DialogFont();
// The room a text takes in that font: a label is made as large as its text.
SIZE DialogTextSize(const char* text);

class TWin32Window {
public:
    virtual ~TWin32Window();
    TWin32Window(const TWin32Window&) = delete;
    TWin32Window& operator=(const TWin32Window&) = delete;

    HWND Handle() const { return Window; }

    // A child control at its place in the client area, in the dialog font; the first made comes
    // first in the tab order.
    HWND MakeControl(const char* windowClass, const char* text, DWORD style, DWORD exStyle, int id, int x, int y,
                     int width, int height);
    // The control the focus starts on.
    void SetFirstFocus(HWND control) { FirstFocus = control; }

protected:
    struct TFrame {
        // Registered on first use.
        const char* ClassName;
        HICON Icon;
        DWORD Style;
        DWORD ExStyle;
        int X;
        int Y;
    };
    // Made hidden, with a client area of the given size.
    TWin32Window(const TFrame& frame, const char* caption, int clientWidth, int clientHeight);

    // Every message of the window. A window handles its own and hands the rest on to this one.
    virtual LRESULT WindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The window of a handle made by this class; none while it is being destroyed.
    static TWin32Window* Of(HWND window);

    // Notes the focused control, if it is one of this window's, for RestoreFocus.
    void RememberFocus();
    // The control noted last, or at first the first focus; the window itself when there is none.
    void RestoreFocus();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND Window = nullptr;
    HWND FirstFocus = nullptr;
    HWND Focused = nullptr;
};
