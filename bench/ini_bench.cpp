// How long loading a settings file of the largest size read (1 MiB) with one long line takes,
// beside reading its bytes: the reader must stay linear in the size of the file. The long line is
// once the player path, which is also checked as a file name, and once the extra parameters,
// which are only read. Then how long a 64 MiB file takes to be refused.
#include "core/IniFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

class TSilentBoxes : public IMessageBoxes {
public:
    void Show(const TMessage&) override {}
};

// The best of a few runs, in milliseconds.
double BestMs(const std::function<void()>& run)
{
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

struct TCase {
    const char* name;
    std::size_t line;
    std::string TRecentParameters::*recentField; // null: the player path
};

} // namespace

int main()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kadrix-bench-XXXXXX";
    if (!mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string ini = dir + "/kadrix.ini";
    const std::size_t refusedSize = 64u << 20;
    const TCase cases[] = {
        {"player path", 0, nullptr},
        {"extra parameters", 6, &TRecentParameters::Extra},
    };
    int failed = 0;
    for (const TCase& c : cases) {
        std::vector<std::string> lines{"p", dir, "1000", "1", "v", "s", "e", "u", "0", "0", "0"};
        std::size_t others = 0;
        for (const std::string& line : lines)
            others += line.size() + 2;
        const std::size_t longSize = kMaxIniBytes - others + lines[c.line].size();
        lines[c.line] = std::string(longSize, 'a');
        {
            std::ofstream file(ini, std::ios::binary | std::ios::trunc);
            for (const std::string& line : lines)
                file << line << "\r\n";
        }

        std::size_t loadedSize = 0;
        const double load = BestMs([&] {
            TAppState state;
            TRecentParameters recent;
            TSilentBoxes boxes;
            state.ProgramDir = dir;
            LoadIniFile(state, recent, boxes);
            loadedSize = c.recentField ? (recent.*c.recentField).size() : state.PlayerPath.size();
        });
        const double raw = BestMs([&] {
            std::ifstream file(ini, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(file)), {});
        });
        if (loadedSize != longSize) {
            std::fprintf(stderr, "%s: the long line loaded as %zu bytes\n", c.name, loadedSize);
            ++failed;
        }
        std::printf("1 MiB file, long %s: load %.2f ms, raw read %.2f ms, ratio %.2f\n", c.name, load, raw,
                    load / raw);
    }
    {
        std::ofstream file(ini, std::ios::binary | std::ios::trunc);
        file << "p\r\n" << dir << "\r\n1000\r\n1\r\n" << std::string(refusedSize, 'a') << "\r\n";
    }
    bool refused = true;
    const double refuse = BestMs([&] {
        TAppState state;
        TRecentParameters recent;
        TSilentBoxes boxes;
        state.ProgramDir = dir;
        LoadIniFile(state, recent, boxes);
        refused = refused && !state.IniUsable && recent.Video.empty();
    });
    if (!refused) {
        std::fprintf(stderr, "the 64 MiB file was read\n");
        ++failed;
    }
    std::printf("64 MiB file: refused unread in %.2f ms\n", refuse);
    std::filesystem::remove_all(dir);
    return failed ? 1 : 0;
}
