// How long kadrix takes from being started with a video until the player runs, and how much
// memory it needs at its peak, beside a bare Qt window that starts the same player at the same
// point and beside starting the player directly. Runs alternate so drift hits all alike.
// Usage: launch_bench KADRIX BARE_WINDOW STAMP_PLAYER [RUNS]   (needs $DISPLAY or offscreen)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

long long NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Run {
    double latencyMs = -1;
    long peakKiB = 0;
};

// Starts argv, waits until the stamp player has written its start time, lets the program
// settle with its window up, then ends it and takes its peak resident size.
Run Measure(const std::vector<std::string>& argv, const fs::path& stamp, bool isPlayer)
{
    fs::remove(stamp);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    Run run;
    const long long start = NowNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return run;
    for (int i = 0; i < 20000 && !fs::exists(stamp); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    if (fs::exists(stamp)) {
        long long started = 0;
        std::ifstream(stamp) >> started;
        run.latencyMs = static_cast<double>(started - start) / 1e6;
    }
    if (!isPlayer) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        kill(pid, SIGTERM);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.peakKiB = usage.ru_maxrss;
    return run;
}

template <typename T>
T Median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T {} : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s KADRIX BARE_WINDOW STAMP_PLAYER [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 15;
    const fs::path kadrix = fs::absolute(argv[1]), bare = fs::absolute(argv[2]),
                   player = fs::absolute(argv[3]);

    char pattern[] = "/tmp/kadrix-launch-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path dir = pattern;
    // A portable copy of kadrix whose settings name the stamp player and remember nothing.
    fs::copy_file(kadrix, dir / "kadrix");
    std::ofstream(dir / "kadrix.ini", std::ios::binary)
        << player.string() << "\r\n" << dir.string() << "\r\n1000\r\n0\r\n";
    const fs::path video = dir / "movie.avi";
    std::ofstream(video) << "";
    const fs::path stamp = dir / "stamp";
    setenv("STAMP_OUT", stamp.c_str(), 1);

    std::vector<double> k, b, d;
    std::vector<long> km, bm;
    Measure({(dir / "kadrix").string(), video.string()}, stamp, false); // warm the caches
    Measure({bare.string(), player.string(), video.string()}, stamp, false);
    for (int i = 0; i < runs; ++i) {
        const Run a = Measure({(dir / "kadrix").string(), video.string()}, stamp, false);
        const Run c = Measure({bare.string(), player.string(), video.string()}, stamp, false);
        const Run e = Measure({player.string(), video.string()}, stamp, true);
        if (a.latencyMs < 0 || c.latencyMs < 0 || e.latencyMs < 0) {
            std::fprintf(stderr, "a run did not start the player\n");
            return 1;
        }
        k.push_back(a.latencyMs);
        b.push_back(c.latencyMs);
        d.push_back(e.latencyMs);
        km.push_back(a.peakKiB);
        bm.push_back(c.peakKiB);
    }
    fs::remove_all(dir);

    const double kl = Median(k), bl = Median(b), dl = Median(d);
    const long kp = Median(km), bp = Median(bm);
    std::printf("medians over %d runs each\n", runs);
    std::printf("%-14s %10s %12s\n", "", "to player", "peak memory");
    std::printf("%-14s %7.1f ms %9ld KiB\n", "kadrix", kl, kp);
    std::printf("%-14s %7.1f ms %9ld KiB\n", "bare window", bl, bp);
    std::printf("%-14s %7.1f ms\n", "direct start", dl);
    std::printf("kadrix / bare window: time %.2f, memory %.2f\n", kl / bl,
                static_cast<double>(kp) / static_cast<double>(bp));
    return 0;
}
