// Not a test: kills the settings save with SIGKILL at random moments, many times, and prints what
// each kill left: the whole old file, the whole new one, a torn one, and any file beside it.
//   save_kill_bench [kills] [folder] [linked]
// The folder (a new one under it is used, and removed) decides the file system: /tmp by default.
// With "linked" the file has a second name, so each save rewrites it in place.
// Each round forks a process that saves kadrix.ini once, as kadrix does at its close, and kills
// it somewhere between its start and a little past the time a save takes.
#include "core/AppState.h"
#include "core/IniFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The settings of round n: large enough that a save takes a while, each round's apart.
TRecentParameters Round(int n)
{
    TRecentParameters recent;
    recent.Extra = std::string(2 << 20, static_cast<char>('a' + n % 26));
    recent.Url = "round " + std::to_string(n);
    return recent;
}

TAppState State(const fs::path& ini)
{
    TAppState state;
    state.IniUsable = true;
    state.IniPath = ini.string();
    state.ProgramDir = ini.parent_path().string();
    return state;
}

// What the file saved in round n holds.
std::string Contents(const fs::path& ini, int n)
{
    const fs::path other = ini.parent_path().parent_path() / "expected.ini";
    TAppState state = State(other);
    SaveIniFile(state, Round(n));
    std::string bytes = ReadBytes(other);
    fs::remove(other);
    return bytes;
}

std::size_t Leftovers(const fs::path& folder)
{
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename() != "kadrix.ini" && entry.path().filename() != "linked.ini";
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    const int kills = argc > 1 ? std::atoi(argv[1]) : 300;
    const fs::path under = argc > 2 ? argv[2] : "/tmp";
    const bool linked = argc > 3 && std::string(argv[3]) == "linked";
    std::string pattern = (under / "kadrix-kill-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path top = pattern;
    const fs::path folder = top / "prog";
    fs::create_directory(folder);
    const fs::path ini = folder / "kadrix.ini";

    // How long one whole save takes, in a process of its own as in the rounds.
    TAppState state = State(ini);
    SaveIniFile(state, Round(0));
    if (linked)
        fs::create_hard_link(ini, folder / "linked.ini");
    const auto started = std::chrono::steady_clock::now();
    if (const pid_t pid = fork(); pid == 0) {
        SaveIniFile(state, Round(1));
        _exit(0);
    } else {
        waitpid(pid, nullptr, 0);
    }
    const auto save = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    std::string current = ReadBytes(ini);
    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delay(0, save.count() * 5 / 4);
    int killedWhileSaving = 0, old = 0, whole = 0, torn = 0, withLeftovers = 0;
    std::size_t leftovers = 0;
    for (int n = 2; n < kills + 2; ++n) {
        const std::string next = Contents(ini, n);
        const pid_t pid = fork();
        if (pid == 0) {
            SaveIniFile(state, Round(n));
            _exit(0);
        }
        const auto wait = std::chrono::microseconds(delay(random));
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        killedWhileSaving += WIFSIGNALED(status);
        const std::string now = ReadBytes(ini);
        if (now == current) {
            ++old;
        } else if (now == next) {
            ++whole;
            current = next;
        } else {
            ++torn;
            current = now;
        }
        const std::size_t left = Leftovers(folder);
        withLeftovers += left > leftovers;
        leftovers = left;
    }
    // A start and a close after the last kill.
    SaveIniFile(state, Round(kills + 2));
    const std::size_t afterNextSave = Leftovers(folder);

    std::printf("file system under %s, %s, a save of %zu bytes takes %lld us\n", under.c_str(),
                linked ? "a second name (rewritten in place)" : "replaced", current.size(),
                static_cast<long long>(save.count()));
    std::printf("kills: %d, of them during the save (the saver had not ended): %d\n", kills, killedWhileSaving);
    std::printf("after a kill: whole old file %d, whole new file %d, torn %d\n", old, whole, torn);
    std::printf("kills that left a new file beside kadrix.ini: %d; files beside it after the last kill: %zu, "
                "after one more save: %zu\n",
                withLeftovers, leftovers, afterNextSave);
    std::error_code ignored;
    fs::remove_all(top, ignored);
    return torn == 0 && afterNextSave == 0 ? 0 : 1;
}
