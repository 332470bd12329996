// How long a Load click takes until its file dialog is on the screen in the Windows build, at
// the first click and at later ones, in kadrix and in a bare Win32 program that calls
// GetOpenFileNameA plainly, with the same filter and folder; and the settings dialog's Select for
// the player, which goes through the same dialog; the bare program again with kadrix's flags and
// a hook procedure that does nothing; and kadrix with some of the dialog's work done in idle
// time before the first click, to see what that would gain. Every run is a new process, so each
// first click is a real first use; the programs alternate so drift hits all alike. Beside the
// times, each process's peak working set before its first click and after its last.
// Drawn means: the dialog's first WM_PAINT has been handled and its thread has no painting left
// to do. A message posted to the dialog when a WM_PAINT of it is taken from the queue comes back
// only after that paint, as posted messages come before paints; when it comes back and the queue
// holds no more painting, every window of the dialog has drawn itself. Then it is cancelled.
// Usage: file_dialog_win32_bench [RUNS [CLICKS]]   (under wine: bench/file_dialog_win32.sh)
#include "core/AppState.h"
#include "core/Launcher.h"
#include "core/Program.h"
#include "win32/Unit1.h"
#include "win32/Unit2.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32Program.h"

#include <windows.h>
#include <commdlg.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

long long NowTicks()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Ms(long long ticks)
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

template <typename T>
T Median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T{} : v[v.size() / 2];
}

// A user's first click comes some time after the window is up; work the program does when idle
// is done within it, as it would be before a real click.
constexpr int kFirstClickAfterMs = 500;
// A user's clicks are far apart; what a dialog leaves to do is done by then.
constexpr int kBetweenClicksMs = 150;

// The same filter the main window's Load dialog has.
const char kFilter[] =
    "supported files|*.avi;*.mpg;*.mpeg;*.mov;*.m2v;*.wmv;*.asf;*.rm;*.mkv;*.vob;*.avs|all files (*.*)|*.*";

class TNoLauncher final : public ILauncher {
public:
    void StartProgram(const std::string&, const std::string&, const std::vector<std::string>&) override {}
    void OpenDocument(const std::string&) override {}
    void OpenLink(const std::string&) override {}
    bool DocumentExists(const std::string&) override { return false; }
    bool CanOpenLink(const std::string&) override { return false; }
};

bool IsDialogBox(HWND window)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return std::string(name) == "#32770";
}

// What the message hook knows of the click under way. A hook procedure takes no object, so it
// lives here, in this one thread.
struct TWatch {
    bool Waiting = false;
    // The dialog, once it has begun to paint.
    HWND Dialog = nullptr;
    long long Drawn = 0;
};
TWatch watch;

// The mark posted to the dialog at each of its paints; WM_NULL, so the dialog itself ignores it.
constexpr WPARAM kPaintedMark = 0x6b64;

void Cancel(HWND dialog)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
}

// Sees every message the thread takes from its queue, the file dialog's own loop included.
LRESULT CALLBACK SeeMessage(int code, WPARAM removal, LPARAM lParam)
{
    if (code == HC_ACTION && removal == PM_REMOVE && watch.Waiting) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (message.message == WM_PAINT && !watch.Dialog && root && IsDialogBox(root))
            watch.Dialog = root;
        if (message.message == WM_PAINT && watch.Dialog)
            PostMessageA(watch.Dialog, WM_NULL, kPaintedMark, 0);
        else if (message.message == WM_NULL && message.wParam == kPaintedMark && message.hwnd == watch.Dialog &&
                 !(HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT)) {
            watch.Waiting = false;
            watch.Drawn = NowTicks();
            Cancel(watch.Dialog);
        }
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

// A dialog that never paints is cancelled after a while, so a run cannot hang.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) {
            if (IsDialogBox(window) && IsWindowVisible(window))
                Cancel(window);
            return TRUE;
        },
        0);
}

// Milliseconds from the click until the dialog was drawn, or -1.
double Click(HWND button)
{
    watch = TWatch{true, nullptr, 0};
    const UINT_PTR giveUp = SetTimer(nullptr, 0, 10000, GiveUp);
    const long long start = NowTicks();
    SendMessageA(button, BM_CLICK, 0, 0); // returns when the dialog is closed
    KillTimer(nullptr, giveUp);
    const bool drawn = !watch.Waiting;
    watch.Waiting = false;
    return drawn ? Ms(watch.Drawn - start) : -1;
}

// Runs the thread's messages for a while, each through dispatch.
void Pump(int ms, const std::function<void(MSG&)>& dispatch)
{
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(ms);
    for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            dispatch(message);
    }
}

SIZE_T PeakWorkingSetKiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize / 1024;
}

// The bare program's window: a Load button that shows the dialog the plain way, or with kadrix's
// flags and a hook procedure that does nothing, to see what a hook costs.
struct TBare {
    HWND Window = nullptr;
    HWND Load = nullptr;
    std::string Folder;
    bool Hooked = false;
};
TBare bare;

UINT_PTR CALLBACK NoHook(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == bare.Load && HIWORD(wParam) == BN_CLICKED) {
        const std::string filter = Win32Filter(kFilter);
        char file[MAX_PATH] = {};
        OPENFILENAMEA box{};
        box.lStructSize = sizeof box;
        box.hwndOwner = window;
        box.lpstrFilter = filter.c_str();
        box.nFilterIndex = 1;
        box.lpstrFile = file;
        box.nMaxFile = sizeof file;
        box.lpstrInitialDir = bare.Folder.c_str();
        if (bare.Hooked) {
            box.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_ENABLEHOOK;
            box.lpfnHook = NoHook;
        }
        GetOpenFileNameA(&box);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs every time the timer comes, from within whatever modal loop is running.
std::function<void()> step;
void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
{
    step();
}

// The readying tried for a faster first click, run in idle time once the main window is up and
// before the first click (kadrix itself readies nothing): OLE alone ("ole"); OLE and what the
// dialog asks the shell for ("shell"), or the same for one item of each type ("types"); OLE and
// the shell's icon list ("icons"); or, with no OLE, what the dialog asks the shell for on a thread
// of its own (kadrix-thread, in Child).
void Ready(const std::string& how, const fs::path& movies);
void ReadyShell(const fs::path& folder, bool onePerType);

// One process: a window, CLICKS clicks; writes the peak working set before the first click and
// after the last, the time the readying took, then the times, to OUT.
int Child(const std::string& which, const fs::path& dir, int clicks, const fs::path& out)
{
    const HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, SeeMessage, nullptr, GetCurrentThreadId());
    if (!hook)
        return 1;
    std::vector<double> times;
    SIZE_T peakBefore = 0;
    double readyMs = 0;
    // The same readying on a thread of its own, so the window goes on taking clicks meanwhile.
    std::thread readying;

    if (which.starts_with("kadrix")) {
        TAppState state;
        TNoLauncher launcher;
        TWin32MessageBoxes messageBoxes;
        TWin32FileDialogs fileDialogs;
        TWin32ProgramWindows windows(state, launcher, fileDialogs, messageBoxes, SW_SHOWNORMAL);
        TProgram program(windows);
        program.Start(state, (dir / "kadrix.exe").string(), {}, launcher);
        Tmain& main = *windows.MainWindow();
        const auto dispatch = [&](MSG& message) { main.Dispatch(message); };
        if (which == "kadrix-thread")
            readying = std::thread([&] {
                CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
                const long long start = NowTicks();
                ReadyShell(dir / "movies", false);
                readyMs = Ms(NowTicks() - start);
                CoUninitialize();
            });
        if (which.starts_with("kadrix-ready-")) {
            // Once the window's own messages are done, as an idle handler would run.
            Pump(0, dispatch);
            const long long start = NowTicks();
            Ready(which.substr(13), dir / "movies");
            readyMs = Ms(NowTicks() - start);
        }
        Pump(kFirstClickAfterMs, dispatch);
        peakBefore = PeakWorkingSetKiB();
        if (which != "kadrix-select") {
            for (int i = 0; i < clicks; ++i) {
                times.push_back(Click(main.Button1));
                Pump(kBetweenClicksMs, dispatch);
            }
        } else {
            // The Select button of the settings dialog, clicked once that dialog is up over the
            // main window, as a user reaches it; the dialog is closed after each.
            Tsettings& settings = *windows.SettingsDialog();
            ULONGLONG up = 0;
            UINT_PTR timer = 0;
            step = [&] {
                if (!IsWindowVisible(settings.Handle()))
                    return;
                if (!up)
                    up = GetTickCount64();
                if (GetTickCount64() - up < kBetweenClicksMs)
                    return;
                KillTimer(nullptr, timer);
                times.push_back(Click(settings.Button1));
                SendMessageA(settings.CancelBtn, BM_CLICK, 0, 0);
            };
            for (int i = 0; i < clicks; ++i) {
                up = 0;
                timer = SetTimer(nullptr, 0, 10, Step);
                SendMessageA(main.Button4, BM_CLICK, 0, 0); // returns when settings is closed
                Pump(kBetweenClicksMs, dispatch);
            }
        }
    } else {
        bare.Folder = (dir / "movies").string();
        bare.Hooked = which == "bare-hooked";
        WNDCLASSA type{};
        type.lpfnWndProc = BareProc;
        type.hInstance = GetModuleHandleA(nullptr);
        type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = "BareWindow";
        RegisterClassA(&type);
        bare.Window = CreateWindowExA(0, "BareWindow", "bare", WS_OVERLAPPEDWINDOW, 100, 100, 500, 300, nullptr,
                                      nullptr, type.hInstance, nullptr);
        bare.Load = CreateWindowExA(0, "BUTTON", "Load", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 25,
                                    bare.Window, nullptr, type.hInstance, nullptr);
        ShowWindow(bare.Window, SW_SHOWNORMAL);
        UpdateWindow(bare.Window);
        const auto dispatch = [](MSG& message) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        };
        Pump(kFirstClickAfterMs, dispatch);
        peakBefore = PeakWorkingSetKiB();
        for (int i = 0; i < clicks; ++i) {
            times.push_back(Click(bare.Load));
            Pump(kBetweenClicksMs, dispatch);
        }
    }
    UnhookWindowsHookEx(hook);
    if (readying.joinable())
        readying.join();
    std::ofstream file(out);
    file << peakBefore << "\n" << PeakWorkingSetKiB() << "\n" << readyMs << "\n";
    for (const double t : times)
        file << t << "\n";
    return times.size() == static_cast<std::size_t>(clicks) ? 0 : 1;
}

// What the dialog asks the shell for as it comes up: the look-in list (the desktop, the
// computer and its drives, the folder itself), and each item of the folder with its icon; or,
// with onePerType, the small icons alone and only one item of each type, as the shell keeps an
// icon for every type once it has shown one.
void ReadyShell(const fs::path& folder, bool onePerType)
{
    const auto ask = [onePerType](LPCITEMIDLIST item) {
        SHFILEINFOA info{};
        for (const UINT size : {SHGFI_SMALLICON, SHGFI_LARGEICON}) {
            SHGetFileInfoA(reinterpret_cast<LPCSTR>(item), 0, &info, sizeof info,
                           SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME | SHGFI_ATTRIBUTES | size);
            if (onePerType)
                break;
        }
    };
    for (const int place : {CSIDL_DESKTOP, CSIDL_DRIVES, CSIDL_PERSONAL}) {
        LPITEMIDLIST item = nullptr;
        if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, place, &item))) {
            ask(item);
            CoTaskMemFree(item);
        }
    }
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)))
        return;
    std::wstring path = folder.wstring();
    LPITEMIDLIST where = nullptr;
    IShellFolder* shown = nullptr;
    std::vector<std::wstring> types;
    if (SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &where, nullptr))) {
        ask(where);
        if (SUCCEEDED(desktop->BindToObject(where, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&shown)))) {
            IEnumIDList* items = nullptr;
            if (shown->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) == S_OK) {
                for (LPITEMIDLIST item = nullptr; items->Next(1, &item, nullptr) == S_OK; item = nullptr) {
                    STRRET name{};
                    wchar_t text[MAX_PATH] = {};
                    if (SUCCEEDED(shown->GetDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FORPARSING, &name)))
                        StrRetToBufW(&name, item, text, MAX_PATH);
                    const std::wstring type = fs::path(text).extension().wstring();
                    if (!onePerType || std::find(types.begin(), types.end(), type) == types.end()) {
                        types.push_back(type);
                        LPITEMIDLIST full = ILCombine(where, item);
                        ask(full);
                        ILFree(full);
                    }
                    CoTaskMemFree(item);
                }
                items->Release();
            }
            shown->Release();
        }
        CoTaskMemFree(where);
    }
    desktop->Release();
}

void Ready(const std::string& how, const fs::path& movies)
{
    // The dialog starts OLE itself and ends it when it closes; started here, it stays up.
    OleInitialize(nullptr);
    if (how == "shell" || how == "types")
        ReadyShell(movies, how == "types");
    // The shell's list of icons alone, made at its first use: the folder's own small icon.
    if (how == "icons") {
        SHFILEINFOA info{};
        SHGetFileInfoA(movies.string().c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    }
}

struct TRun {
    std::vector<double> Times;
    // Before the first click and after the last.
    double PeakKiB = 0, PeakEndKiB = 0;
    double ReadyMs = 0;
};

// A new process of this program for one run; its times, or none when it failed.
TRun Run(const std::string& self, const std::string& which, const fs::path& dir, int clicks)
{
    const fs::path out = dir / "times";
    fs::remove(out);
    std::string command = "\"" + self + "\" --child " + which + " \"" + dir.string() + "\" " +
                          std::to_string(clicks) + " \"" + out.string() + "\"";
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(self.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                        &process))
        return {};
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    TRun run;
    std::ifstream in(out);
    if (!(in >> run.PeakKiB >> run.PeakEndKiB >> run.ReadyMs))
        return {};
    for (double t = 0; in >> t;)
        run.Times.push_back(t);
    if (status != 0 || std::count(run.Times.begin(), run.Times.end(), -1.0) > 0)
        return {};
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[3], std::atoi(argv[4]), argv[5]);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int clicks = argc > 2 ? std::max(2, std::atoi(argv[2])) : 6;

    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    const fs::path dir = fs::path(temp) / ("kadrix-dialog-bench-" + std::to_string(GetCurrentProcessId()));
    const fs::path movies = dir / "movies", player = dir / "player";
    fs::remove_all(dir);
    // A movie folder of 200 files, which the settings name as the place the Load dialog starts,
    // and a player folder beside it.
    fs::create_directories(movies);
    fs::create_directories(player);
    for (int i = 0; i < 100; ++i) {
        std::ofstream(movies / ("film " + std::to_string(i) + ".avi")) << "";
        std::ofstream(movies / ("film " + std::to_string(i) + ".srt")) << "";
    }
    std::ofstream(player / "mplayer.exe") << "";
    // Beside the program's path, so it is the settings file the run reads.
    std::ofstream(dir / "kadrix.ini", std::ios::binary)
        << (player / "mplayer.exe").string() << "\r\n" << movies.string() << "\r\n1000\r\n0\r\n";

    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    struct TProgram {
        const char* which;
        const char* caption;
        std::vector<double> first{}, later{}, peak{}, peakEnd{}, ready{};
    };
    TProgram programs[] = {
        {"kadrix", "kadrix, Load"},
        {"bare", "bare Win32, GetOpenFileNameA"},
        {"bare-hooked", "bare Win32, kadrix's flags, empty hook"},
        {"kadrix-select", "kadrix, settings' Select (player)"},
        {"kadrix-ready-ole", "kadrix, Load, OLE started when idle"},
        {"kadrix-ready-shell", "kadrix, Load, OLE and shell readied"},
        {"kadrix-ready-types", "kadrix, Load, shell, one item a type"},
        {"kadrix-ready-icons", "kadrix, Load, the shell's icon list"},
        {"kadrix-thread", "kadrix, Load, shell readied on a thread"},
    };
    for (int i = 0; i < runs; ++i) {
        for (TProgram& program : programs) {
            const TRun run = Run(self, program.which, dir, clicks);
            if (run.Times.empty()) {
                std::fprintf(stderr, "a run of %s did not show its dialog at every click\n", program.which);
                fs::remove_all(dir);
                return 1;
            }
            program.first.push_back(run.Times.front());
            program.later.insert(program.later.end(), run.Times.begin() + 1, run.Times.end());
            program.peak.push_back(run.PeakKiB);
            program.peakEnd.push_back(run.PeakEndKiB);
            program.ready.push_back(run.ReadyMs);
        }
    }
    fs::remove_all(dir);

    std::printf("medians over %d runs of %d clicks each (later: clicks 2 to %d)\n", runs, clicks, clicks);
    std::printf("first click %d ms after the window is up; later clicks %d ms apart\n", kFirstClickAfterMs,
                kBetweenClicksMs);
    std::printf("%-40s %11s %11s %12s %14s %19s %16s %10s\n", "click to dialog drawn", "first", "later",
                "first/later", "first/bare's", "peak before click", "peak at the end", "readying");
    const double bareFirst = Median(programs[1].first);
    for (const TProgram& program : programs) {
        const double first = Median(program.first), later = Median(program.later);
        std::printf("%-40s %8.1f ms %8.1f ms %12.2f %14.2f %15.0f KiB %12.0f KiB %7.1f ms\n", program.caption,
                    first, later, later > 0 ? first / later : 0.0, bareFirst > 0 ? first / bareFirst : 0.0,
                    Median(program.peak), Median(program.peakEnd), Median(program.ready));
    }
    return 0;
}
