#pragma once

// The cache size field of the Windows build: an edit box with up and down arrows at its right,
// inside one control. It reads, steps and settles its number by SpinRules.h; the up-down control
// only draws the arrows, so it sets no number into the box of its own.
#include "core/Controls.h"
#include "core/SpinRules.h"

#include <windows.h>

#include <cstdint>

class TWin32SpinEdit final : public ISpinEdit {
public:
    // The window class of the field's frame, registered on first use; a window of it makes its
    // edit box and arrows when it is created, and takes the font it is given.
    static const char* WindowClass();

    // Takes over box, a window of WindowClass().
    TWin32SpinEdit(HWND box, TSpinRange range, std::int32_t increment);
    ~TWin32SpinEdit() override;
    TWin32SpinEdit(const TWin32SpinEdit&) = delete;
    TWin32SpinEdit& operator=(const TWin32SpinEdit&) = delete;

    // The text as an integer, not clamped; text that is no integer reads as the minimum.
    std::int32_t Value() const override;
    // Clamped to the range and shown in plain decimal.
    void SetValue(std::int32_t value) override;

    HWND Handle() const { return Box; }
    HWND Edit() const { return EditBox; }
    HWND UpDown() const { return Arrows; }

    const TSpinRange Range;
    const std::int32_t Increment;

private:
    static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
    static LRESULT CALLBACK ArrowsProc(HWND arrows, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self);
    // An arrow pressed (delta of one step up or down): one step at once, then the repeat.
    void Press(std::int64_t delta, bool byMouse);
    void Release();
    void Repeat();
    void Step(std::int64_t delta);

    HWND Box;
    HWND EditBox;
    HWND Arrows;
    // The arrow held down, by key or mouse; 0 when none is.
    std::int64_t HeldDelta = 0;
    bool HeldByMouse = false;
    bool Repeating = false;
};
