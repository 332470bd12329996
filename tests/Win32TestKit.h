#pragma once

// What the Windows window tests ask of a window: its class, where a control sits, and the
// frame every fixed dialog has.
#include "win32/Win32Controls.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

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

enum { kNoButton = -1 };

// A control where a row of a layout table puts it: its parent, class and caption, a button's
// type where the row names one (kNoButton for none), its place in the parent's client area, and
// its size unless the row gives none (a label, as large as its text). Returns where it is.
template <class TRow>
RECT ExpectLaidOut(HWND control, HWND parent, const TRow& row)
{
    EXPECT_EQ(GetParent(control), parent);
    EXPECT_EQ(ClassOf(control), row.className);
    EXPECT_EQ(WindowText(control), row.caption);
    if constexpr (requires { row.buttonType; }) {
        if (row.buttonType != kNoButton) {
            EXPECT_EQ(GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK, row.buttonType);
        }
    }
    const RECT rect = PlaceIn(control, parent);
    EXPECT_EQ(rect.left, row.left);
    EXPECT_EQ(rect.top, row.top);
    if (row.width) {
        EXPECT_EQ(rect.right - rect.left, row.width);
        EXPECT_EQ(rect.bottom - rect.top, row.height);
    }
    return rect;
}

// The control's font is 8 points of MS Sans Serif, and the screen really draws with that face,
// not with a stand-in for a missing one.
inline void ExpectDialogFont(HWND control)
{
    const auto font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA logFont{};
    GetObjectA(font, sizeof logFont, &logFont);
    EXPECT_EQ(logFont.lfHeight, -11);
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
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    const LONG_PTR style = GetWindowLongPtrA(dialog, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_TRUE(GetWindowLongPtrA(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "made hidden";
}
