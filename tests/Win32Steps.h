#pragma once

// Drives a modal dialog of the Windows build from inside its own message loop.
#include "Win32Modal.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <utility>
#include <vector>

// Runs the messages for a moment. The display reports a window hidden or activated a little
// later, and a dialog shown again at once would take the report of its own hiding for news and
// lose the focus; a user's next click always comes after such reports.
inline void Settle()
{
    const DWORD start = GetTickCount();
    do {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    } while (GetTickCount() - start < 50);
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
