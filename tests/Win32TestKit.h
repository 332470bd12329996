#pragma once

// What the Windows window tests ask of a window: its class, where a control sits by the layout,
// what is stacked over what, and the frame every fixed dialog has.
#include "core/Layout.h"
#include "win32/Win32Controls.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A control's rectangle in its parent's client area.
inline RECT PlaceIn(HWND control, HWND parent)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The screen's pixels per inch. A run that sets the resolution says which it set in
// KADRIX_TEST_DPI, so a setting that did not take fails rather than tests 96 again.
inline int ScreenDpiSeen()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (const char* asked = std::getenv("KADRIX_TEST_DPI")) {
        EXPECT_EQ(dpi, std::atoi(asked)) << "the screen's resolution";
    }
    return dpi;
}

// A length of the layout, drawn for 96 pixels per inch, on this screen.
inline double OnScreen(int layoutPixels)
{
    return layoutPixels * ScreenDpiSeen() / 96.0;
}

// A place or size as the layout gives it: exactly at 96 pixels per inch, and within a pixel of it
// scaled at any other resolution.
inline void ExpectScaled(long actual, int layoutPixels, const char* what)
{
    if (ScreenDpiSeen() == 96) {
        EXPECT_EQ(actual, layoutPixels) << what;
    } else {
        EXPECT_NEAR(actual, OnScreen(layoutPixels), 1.0) << what;
    }
}

// An edge of a control, at its place in the layout scaled: exactly at 96 pixels per inch, and at
// any other resolution the nearest pixel to it (half a pixel off at most), so that the edges of
// controls that touch in the layout touch on the screen too, and none is a pixel off.
inline void ExpectEdge(long actual, int layoutPixels, const char* what)
{
    if (ScreenDpiSeen() == 96) {
        EXPECT_EQ(actual, layoutPixels) << what;
    } else {
        EXPECT_NEAR(actual, OnScreen(layoutPixels), 0.5) << what;
    }
}

enum { kNoButton = -1 };

// A control where its window's layout puts it: on parent, of the row's class, showing its
// caption (or the row's text, where the row gives one), of the row's button type unless there
// is none (kNoButton), at its place in the client area, and of its size unless it has none (a
// label, as large as its text). Returns where it is.
template <class TRow>
RECT ExpectLaidOut(HWND control, HWND parent, const TWindowLayout& layout, const TRow& row)
{
    EXPECT_EQ(GetParent(control), parent);
    EXPECT_EQ(ClassOf(control), row.className);
    std::string text = ShortcutCaption(layout.Control(row.name));
    if constexpr (requires { row.text; }) {
        if (row.text)
            text = row.text;
    }
    EXPECT_EQ(WindowText(control), text);
    if constexpr (requires { row.buttonType; }) {
        if (row.buttonType != kNoButton) {
            EXPECT_EQ(GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK, row.buttonType);
        }
    }
    const TPlace place = layout.ClientPlace(row.name);
    const RECT rect = PlaceIn(control, parent);
    ExpectScaled(rect.left, place.Left, "left");
    ExpectScaled(rect.top, place.Top, "top");
    if (place.Width) {
        ExpectScaled(rect.right - rect.left, place.Width, "width");
        ExpectScaled(rect.bottom - rect.top, place.Height, "height");
        ExpectEdge(rect.left, place.Left, "left edge");
        ExpectEdge(rect.top, place.Top, "top edge");
        ExpectEdge(rect.right, place.Left + place.Width, "right edge");
        ExpectEdge(rect.bottom, place.Top + place.Height, "bottom edge");
    }
    return rect;
}

// The controls all sit on the window itself, so a frame above a control inside it in the Z order
// would be drawn over it: no control lies inside one above it.
inline void ExpectNothingUnderAFrame(HWND window)
{
    std::vector<HWND> stack;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        stack.push_back(child);
    const auto describe = [](HWND control) {
        return ClassOf(control) + " " + std::to_string(GetDlgCtrlID(control)) + " \"" + WindowText(control) + "\"";
    };
    for (std::size_t above = 0; above < stack.size(); ++above) {
        const RECT outer = PlaceIn(stack[above], window);
        for (std::size_t below = above + 1; below < stack.size(); ++below) {
            const RECT inner = PlaceIn(stack[below], window);
            const bool inside = outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
                inner.bottom <= outer.bottom;
            EXPECT_FALSE(inside) << describe(stack[below]) << " is under " << describe(stack[above]);
        }
    }
}

// The control's font is 8 points of MS Sans Serif at the screen's resolution (11 pixels high at
// 96 pixels per inch), and the screen really draws with that face, not with a stand-in for a
// missing one.
inline void ExpectDialogFont(HWND control)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA logFont{};
    GetObjectA(font, sizeof logFont, &logFont);
    EXPECT_EQ(logFont.lfHeight, -MulDiv(8, ScreenDpiSeen(), 72));
    EXPECT_STREQ(logFont.lfFaceName, "MS Sans Serif");
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    EXPECT_STREQ(face, "MS Sans Serif");
}

// A plain visible window for a dialog to be shown over.
struct TOwner {
    TOwner()
    {
        Window = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~TOwner() { DestroyWindow(Window); }
    TOwner(const TOwner&) = delete;
    TOwner& operator=(const TOwner&) = delete;
    HWND Window;
};

// Class and caption, the client size, a caption with a close box over a dialog border, no
// minimise, maximise or sizing; made hidden.
inline void ExpectFixedDialog(HWND dialog, const std::string& windowClass, const std::string& caption, int width,
                              int height)
{
    EXPECT_EQ(ClassOf(dialog), windowClass);
    EXPECT_EQ(WindowText(dialog), caption);
    RECT client{};
    GetClientRect(dialog, &client);
    ExpectScaled(client.right, width, "client width");
    ExpectScaled(client.bottom, height, "client height");
    const LONG_PTR style = GetWindowLongPtrA(dialog, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_TRUE(GetWindowLongPtrA(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "made hidden";
}
