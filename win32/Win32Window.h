#pragma once

// What the main window and the dialogs have in common: a window of its own class on the face
// colour, controls in the one font, and the focus kept across a switch to another window.
#include "core/Layout.h"

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <vector>

// The screen's pixels per inch. The layout is drawn for 96; at any other resolution every place
// and size is scaled by it, as the font is, so the windows keep their look and their text stays
// sharp (kadrix.exe says in its manifest that it scales itself).
int ScreenDpi();
// A length of the 96 pixels per inch layout on this screen.
int Scaled(int pixels);
// A place of the layout on this screen: its edges are scaled, so controls that touch or line up
// at 96 pixels per inch still do.
TPlace Scaled(const TPlace& place);

// 8 points of MS Sans Serif at the screen's resolution; one font for every window.
HFONT DialogFont();
// The room a text takes in that font: a label is made as large as its text.
SIZE DialogTextSize(const char* text);

// Puts the window, frame and all, in the middle of its screen's work area, the screen less the
// task bar.
void CentreOnScreen(HWND window);

// The order a window makes its layout's controls in. The first made is the first in the Z order
// and in the dialog manager's Tab order, so the controls Tab visits come first, in its order,
// each label just before the field it names: that is where the system looks for a field's name.
// Every control sits on the window itself, so the frames come last, under the controls drawn on
// them, and an inner frame before an outer one.
std::vector<const TControlLayout*> CreationOrder(const TWindowLayout& layout);

// A window's own part of a control of its layout: the member its handle is kept in, its id, and
// any style bits of its own.
template <class TWindow>
struct TControlSlot {
    const char* Name;
    HWND TWindow::*Handle;
    int Id;
    DWORD Style = 0;
};

// The named control's slot; a window has one for each control it makes.
template <class TWindow, std::size_t Count>
const TControlSlot<TWindow>& SlotOf(const TControlSlot<TWindow> (&slots)[Count], std::string_view name)
{
    for (const TControlSlot<TWindow>& slot : slots)
        if (name == slot.Name)
            return slot;
    std::abort();
}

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
    // A control of layout at its place in the client area, scaled to the screen, showing text, or
    // its caption when none is given, and called by its own name where the layout gives one; a
    // label is as large as its text.
    HWND MakeControl(const TWindowLayout& layout, const TControlLayout& control, const char* windowClass, DWORD style,
                     DWORD exStyle, int id, const char* text = nullptr);
    // The same, as the system's control of its kind, with style added to the kind's; a panel, a
    // spin edit or a tree is made with its class named, above.
    HWND MakeControl(const TWindowLayout& layout, const TControlLayout& control, int id, DWORD style = 0,
                     const char* text = nullptr);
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
    // Made hidden, with a client area of the given size in the layout's pixels, scaled.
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
    // Where the dialog loop's next move of the focus starts from.
    HWND MoveFrom = nullptr;
};
