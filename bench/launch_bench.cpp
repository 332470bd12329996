// How long kadrix takes from being started with a video until the player runs, until its first
// window is on the screen and until that window shows its first pixels, and how much memory it
// needs at its peak; beside a bare Qt window that starts the same player at the same point, and
// beside starting the player directly. Runs alternate so drift hits all alike. It measures a
// quiet machine, then a busy one whose other cores each run a busy loop.
//
// Usage: launch_bench KADRIX BARE_WINDOW STAMP_PLAYER [RUNS] [--quiet | --busy]
// RUNS is at least 21. Needs an X server with no window manager (bench/launch.sh starts Xvfb).
//
// The times, all from the moment the program is spawned:
//   to player   the stamp player's own clock reading at its start;
//   to window   when this program receives the X server's MapNotify for the first top-level
//               window (a child of the root, as no window manager reparents it);
//   to painted  when a row across the middle of that window first reads back as something other
//               than the root's black: the program has drawn into it. The row is read every
//               quarter of a millisecond, so this is that much late at most.
// A run with no player, no window or no painted window within 10 s is reported and left out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr long long kMs = 1000000;
constexpr long long kGiveUp = 10000 * kMs;
constexpr int kMinRuns = 21;

long long NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The X server as this program watches it: which top-level windows are mapped, and what a row
// of the screen holds.
class Screen {
public:
    bool Open()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        width_ = screen->width_in_pixels;
        height_ = screen->height_in_pixels;
        // A black root, whatever the server was started with, so a window's own pixels stand out.
        const uint32_t black = screen->black_pixel;
        xcb_change_window_attributes(connection_, root_, XCB_CW_BACK_PIXEL, &black);
        xcb_clear_area(connection_, 0, root_, 0, 0, 0, 0);
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &events);
        xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
        const bool watching = !error;
        std::free(error);
        return watching;
    }

    ~Screen()
    {
        if (connection_)
            xcb_disconnect(connection_);
    }

    // Waits until the last run's windows are gone, so the next map is the next program's.
    bool Settle()
    {
        const long long end = NowNs() + 5000 * kMs;
        while (NowNs() < end) {
            // A round trip: every event the server sent before it is in.
            const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection_);
            std::free(xcb_get_input_focus_reply(connection_, cookie, nullptr));
            Read();
            if (mapped_.empty())
                return true;
            Wait(kMs);
        }
        return false;
    }

    // Waits up to timeoutNs for the X server; returns a window mapped since the last call, or 0.
    xcb_window_t Wait(long long timeoutNs)
    {
        if (const xcb_window_t window = Read())
            return window;
        pollfd fd {xcb_get_file_descriptor(connection_), POLLIN, 0};
        const timespec timeout {static_cast<time_t>(timeoutNs / 1000000000LL),
                                static_cast<long>(timeoutNs % 1000000000LL)};
        ppoll(&fd, 1, &timeout, nullptr);
        return Read();
    }

    // Whether a row across the middle of the window shows anything but black.
    bool Painted(xcb_window_t window)
    {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!geometry)
            return false;
        const int x0 = std::max(0, static_cast<int>(geometry->x));
        const int x1 = std::min(width_, geometry->x + geometry->width);
        const int y = geometry->y + geometry->height / 2;
        std::free(geometry);
        if (x1 <= x0 || y < 0 || y >= height_)
            return false;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(x0),
                          static_cast<int16_t>(y), static_cast<uint16_t>(x1 - x0), 1, ~0u),
            nullptr);
        if (!image)
            return false;
        const uint8_t* data = xcb_get_image_data(image);
        const bool painted = std::any_of(data, data + xcb_get_image_data_length(image),
                                         [](uint8_t byte) { return byte != 0; });
        std::free(image);
        return painted;
    }

private:
    xcb_window_t Read()
    {
        xcb_window_t first = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == root_) {
                    mapped_.insert(map->window);
                    if (!first)
                        first = map->window;
                }
            } else if (type == XCB_UNMAP_NOTIFY) {
                mapped_.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
            } else if (type == XCB_DESTROY_NOTIFY) {
                mapped_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
            }
            std::free(event);
        }
        return first;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::set<xcb_window_t> mapped_;
};

struct Run {
    double playerMs = -1;
    double windowMs = -1;
    double paintedMs = -1;
    long peakKiB = 0;
    std::string failure; // why the run does not count; empty when it does
};

double SinceMs(long long start, long long ns)
{
    return static_cast<double>(ns - start) / kMs;
}

// Starts argv and waits for the stamp player to have written its start time and, when the
// program has a window, for the window to be mapped and painted. It then lets the program settle
// with its window up, ends it and takes its peak resident size.
Run Measure(Screen& screen, const std::vector<std::string>& argv, const fs::path& stamp,
            bool hasWindow)
{
    Run run;
    fs::remove(stamp);
    if (!screen.Settle()) {
        run.failure = "the last run's window stayed on the screen";
        return run;
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const long long start = NowNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        run.failure = "could not be started";
        return run;
    }
    xcb_window_t window = 0;
    bool exited = false;
    int status = 0;
    rusage usage {};
    for (;;) {
        exited = exited || wait4(pid, &status, WNOHANG, &usage) == pid;
        if (run.playerMs < 0 && fs::exists(stamp)) {
            long long started = 0;
            std::ifstream(stamp) >> started;
            run.playerMs = SinceMs(start, started);
        }
        if (hasWindow && !window) {
            window = screen.Wait(kMs / 4);
            if (window)
                run.windowMs = SinceMs(start, NowNs());
        } else if (hasWindow && run.paintedMs < 0) {
            if (screen.Painted(window))
                run.paintedMs = SinceMs(start, NowNs());
            else
                screen.Wait(kMs / 4);
        } else if (run.playerMs < 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        const bool done = run.playerMs >= 0 && (!hasWindow || run.paintedMs >= 0);
        if (done || exited || NowNs() - start > kGiveUp)
            break;
    }

    if (run.playerMs < 0)
        run.failure = "no player";
    else if (hasWindow && run.windowMs < 0)
        run.failure = "no window";
    else if (hasWindow && run.paintedMs < 0)
        run.failure = "a window but nothing painted in it";
    if (!run.failure.empty()) {
        if (!exited)
            run.failure += " within 10 s";
        else if (WIFSIGNALED(status))
            run.failure += " before it died of signal " + std::to_string(WTERMSIG(status));
        else
            run.failure += " before it exited with status " + std::to_string(WEXITSTATUS(status));
    }
    if (!exited) {
        if (run.failure.empty() && hasWindow)
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        kill(pid, run.failure.empty() ? SIGTERM : SIGKILL);
        wait4(pid, &status, 0, &usage);
    }
    run.peakKiB = usage.ru_maxrss;
    return run;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t half = v.size() / 2;
    return v.size() % 2 ? v[half] : (v[half - 1] + v[half]) / 2;
}

struct Contender {
    const char* name;
    std::vector<std::string> argv;
    bool hasWindow;
    std::vector<double> player, window, painted, peak;
    int failed = 0;
};

// One loop per core beside the first, at the same nice level as the programs measured; each
// ends when this program does.
std::vector<pid_t> StartBusyLoops()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    const pid_t parent = getpid();
    std::vector<pid_t> loops;
    for (int i = 1; i < cores; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(0);
            setpriority(PRIO_PROCESS, 0, 0);
            volatile unsigned long spins = 0;
            for (;;)
                spins = spins + 1;
        }
        if (pid > 0)
            loops.push_back(pid);
    }
    return loops;
}

void StopBusyLoops(const std::vector<pid_t>& loops)
{
    for (pid_t pid : loops)
        kill(pid, SIGKILL);
    for (pid_t pid : loops)
        waitpid(pid, nullptr, 0);
}

void PrintTime(double ms)
{
    if (ms < 0)
        std::printf(" %12s", "-");
    else
        std::printf(" %9.1f ms", ms);
}

void PrintMemory(double kib)
{
    if (kib < 0)
        std::printf(" %12s", "-");
    else
        std::printf(" %8.0f KiB", kib);
}

void PrintRatio(double a, double b)
{
    if (a < 0 || b <= 0)
        std::printf(" %12s", "-");
    else
        std::printf(" %12.2f", a / b);
}

// Runs every contender `runs` times, alternating, and prints their medians; false when some
// contender has no run that counts.
bool Table(const char* title, Screen& screen, std::vector<Contender> contenders,
           const fs::path& stamp, int runs)
{
    for (Contender& c : contenders) // warms the caches; its figures are not kept
        Measure(screen, c.argv, stamp, c.hasWindow);
    for (int i = 0; i < runs; ++i) {
        for (Contender& c : contenders) {
            const Run run = Measure(screen, c.argv, stamp, c.hasWindow);
            if (!run.failure.empty()) {
                std::fprintf(stderr, "%s, run %d, %s: %s\n", title, i + 1, c.name,
                             run.failure.c_str());
                ++c.failed;
                continue;
            }
            c.player.push_back(run.playerMs);
            c.window.push_back(run.windowMs);
            c.painted.push_back(run.paintedMs);
            c.peak.push_back(static_cast<double>(run.peakKiB));
        }
    }

    std::printf("%s: medians of %d runs each, failed runs left out\n", title, runs);
    std::printf("%-14s %12s %12s %12s %12s %7s\n", "", "to player", "to window", "to painted",
                "peak memory", "failed");
    bool complete = true;
    for (const Contender& c : contenders) {
        std::printf("%-14s", c.name);
        PrintTime(Median(c.player));
        PrintTime(c.hasWindow ? Median(c.window) : -1);
        PrintTime(c.hasWindow ? Median(c.painted) : -1);
        PrintMemory(Median(c.peak));
        std::printf(" %7d\n", c.failed);
        complete = complete && c.failed < runs;
    }
    const Contender& k = contenders[0];
    const Contender& b = contenders[1];
    std::printf("%-14s", "kadrix / bare");
    PrintRatio(Median(k.player), Median(b.player));
    PrintRatio(Median(k.window), Median(b.window));
    PrintRatio(Median(k.painted), Median(b.painted));
    PrintRatio(Median(k.peak), Median(b.peak));
    std::printf("\n\n");
    std::fflush(stdout);
    return complete;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = kMinRuns;
    bool quiet = true, busy = true;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--quiet")
            busy = false;
        else if (a == "--busy")
            quiet = false;
        else if (paths.size() == 3)
            runs = std::max(kMinRuns, std::atoi(a.c_str()));
        else
            paths.push_back(a);
    }
    if (paths.size() != 3 || (!quiet && !busy)) {
        std::fprintf(stderr,
                     "usage: %s KADRIX BARE_WINDOW STAMP_PLAYER [RUNS] [--quiet | --busy]\n",
                     argv[0]);
        return 2;
    }
    const fs::path kadrix = fs::absolute(paths[0]), bare = fs::absolute(paths[1]),
                   player = fs::absolute(paths[2]);

    Screen screen;
    if (!screen.Open()) {
        std::fprintf(stderr, "%s: cannot watch the X server's root window\n", argv[0]);
        return 1;
    }

    char pattern[] = "/tmp/kadrix-launch-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path dir = pattern;
    // A portable copy of kadrix, with its window module when it has one, whose settings name
    // the stamp player and remember nothing.
    fs::copy_file(kadrix, dir / "kadrix");
    const fs::path module = kadrix.parent_path() / "kadrix-qt.so";
    if (fs::exists(module))
        fs::copy_file(module, dir / "kadrix-qt.so");
    std::ofstream(dir / "kadrix.ini", std::ios::binary)
        << player.string() << "\r\n" << dir.string() << "\r\n1000\r\n0\r\n";
    const fs::path video = dir / "movie.avi";
    std::ofstream(video) << "";
    const fs::path stamp = dir / "stamp";
    setenv("STAMP_OUT", stamp.c_str(), 1);

    const std::vector<Contender> contenders = {
        {"kadrix", {(dir / "kadrix").string(), video.string()}, true, {}, {}, {}, {}},
        {"bare window", {bare.string(), player.string(), video.string()}, true, {}, {}, {}, {}},
        {"direct start", {player.string(), video.string()}, false, {}, {}, {}, {}},
    };
    bool complete = true;
    if (quiet)
        complete = Table("quiet", screen, contenders, stamp, runs) && complete;
    if (busy) {
        const std::vector<pid_t> loops = StartBusyLoops();
        const std::string title = "busy (" + std::to_string(loops.size()) + " busy loops)";
        complete = Table(title.c_str(), screen, contenders, stamp, runs) && complete;
        StopBusyLoops(loops);
    }
    fs::remove_all(dir);
    return complete ? 0 : 1;
}
