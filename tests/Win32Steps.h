#pragma once

// Drives a modal dialog of the Windows build from inside its own message loop.
#include "win32/Win32Modal.h"

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

// Waits until the display has reported what went before. It reports a window hidden or
// activated a little later, and a dialog shown again at once would take the report of its own
// hiding for news and lose the focus; a user's next click always comes after such reports.
// GetCursorPos asks the display where the pointer is, and its answer comes after the display's
// reports of everything asked of it before; the messages run next handle them. Handling a report
// may ask the display for more, so the rounds go on until two in a row change neither the
// foreground window, the active window nor the focus.
inline void Settle()
{
    const auto state = [] { return std::array<HWND, 3>{GetForegroundWindow(), GetActiveWindow(), GetFocus()}; };
    for (int round = 0, quiet = 0; round < 200 && quiet < 2; ++round) {
        const auto before = state();
        POINT pointer;
        GetCursorPos(&pointer);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        quiet = state() == before ? quiet + 1 : 0;
    }
}

// Runs its steps one posted message after another in whatever loop is running, which is the
// dialog's own once it is up; what is still open after the last step is closed from its close
// box, so that no test waits for ever. What went before settles first.
class TSteps {
public:
    TSteps(TWin32Dialog& dialog, std::vector<std::function<void()>> steps)
        : Dialog(dialog)
        , Steps(std::move(steps))
        , Window(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                                 nullptr))
    {
        Settle();
        SetWindowSubclass(Window, &TSteps::Proc, 1, reinterpret_cast<DWORD_PTR>(this));
        PostMessageA(Window, WM_APP, 0, 0);
    }
    ~TSteps() { DestroyWindow(Window); }
    TSteps(const TSteps&) = delete;
    TSteps& operator=(const TSteps&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        if (message != WM_APP)
            return DefSubclassProc(window, message, wParam, lParam);
        auto& steps = *reinterpret_cast<TSteps*>(self);
        const auto step = static_cast<std::size_t>(wParam);
        if (step < steps.Steps.size()) {
            steps.Steps[step]();
            PostMessageA(window, WM_APP, step + 1, 0);
        } else if (steps.Dialog.Showing()) {
            PostMessageA(steps.Dialog.Handle(), WM_CLOSE, 0, 0);
        }
        return 0;
    }

    TWin32Dialog& Dialog;
    std::vector<std::function<void()>> Steps;
    HWND Window;
};
