// Not a test: kills the settings save with SIGKILL at random moments, many times, and prints what
// each kill left, as the next start reads it (a rewrite cut short finished first): the whole old
// file, the whole new one, a torn one, and any file beside it.
//   save_kill_bench [kills] [folder] [kind] [size]
// The folder (a new one under it is used, and removed) decides the file system: /tmp by default.
// kind: plain (replaced whole), linked (a second name, so each save rewrites it in place), group
// (the file of another group, rewritten in place too; needs root); size: small (a real
// kadrix.ini) or 2mb. Without them every kind and size is run in turn.
// Each round forks a process that saves kadrix.ini once, as kadrix does at its close, and kills
// it somewhere between its start and a little past the time a save takes.
#include "os/Os.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The settings of round n, each round's apart: a real file's few lines, or one with a 2 MB field
// so that a save takes a while.
std::string Contents(int n, bool large)
{
    const std::string extra = large ? std::string(2 << 20, static_cast<char>('a' + n % 26)) : "-vo xv";
    return "/usr/bin/mplayer\r\n/home/u/Videos\r\n1000\r\n1\r\n/home/u/Videos/film.avi\r\n\r\n" + extra
        + "\r\nround " + std::to_string(n) + "\r\n1\r\n0\r\n1\r\n";
}

std::size_t Leftovers(const fs::path& folder)
{
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename() != "kadrix.ini" && entry.path().filename() != "linked.ini";
    return count;
}

enum class TKind { Plain, Linked, Group };

struct TRun {
    TKind Kind;
    bool Large;
};

const char* Name(TKind kind)
{
    switch (kind) {
    case TKind::Plain: return "replaced whole";
    case TKind::Linked: return "a second name (rewritten in place)";
    case TKind::Group: return "another group's (rewritten in place)";
    }
    return "";
}

// A group other than ours that the file can be given, so that a new file could not carry it.
gid_t OtherGroup()
{
    const group* other = getgrnam("nogroup");
    return other ? other->gr_gid : 65534;
}

// In a process of the saver's own: for another group's file, nobody, who writes it through its
// group alone and may not give a new file the old one's owner.
void BecomeSaver(TRun run)
{
    if (run.Kind == TKind::Group && (setgroups(0, nullptr) != 0 || setgid(OtherGroup()) != 0 || setuid(65534) != 0))
        _exit(1);
}

// What the next start does first, as the saver (a copy is taken only from its own user).
void StartAfter(const fs::path& ini, TRun run)
{
    if (const pid_t pid = fork(); pid == 0) {
        BecomeSaver(run);
        FinishInterruptedSave(ini.string());
        _exit(0);
    } else {
        waitpid(pid, nullptr, 0);
    }
}

int Run(int kills, const fs::path& under, TRun run)
{
    std::string pattern = (under / "kadrix-kill-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path top = pattern;
    const fs::path folder = top / "prog";
    fs::create_directory(folder);
    const fs::path ini = folder / "kadrix.ini";

    SaveWholeFile(ini.string(), Contents(0, run.Large));
    if (run.Kind == TKind::Linked)
        fs::create_hard_link(ini, folder / "linked.ini");
    if (run.Kind == TKind::Group) {
        // root's file in nobody's group, in a folder nobody may write: the copy goes beside it.
        fs::permissions(top, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                 | fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(folder, fs::perms::all);
        fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                 | fs::perms::group_write);
        if (chown(ini.c_str(), 0, OtherGroup()) != 0) {
            std::perror("chown (run as root)");
            fs::remove_all(top);
            return 1;
        }
    }
    // How long one whole save takes, in a process of its own as in the rounds.
    const auto started = std::chrono::steady_clock::now();
    if (const pid_t pid = fork(); pid == 0) {
        BecomeSaver(run);
        SaveWholeFile(ini.string(), Contents(1, run.Large));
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
        const std::string next = Contents(n, run.Large);
        const pid_t pid = fork();
        if (pid == 0) {
            BecomeSaver(run);
            SaveWholeFile(ini.string(), next);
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
        const std::size_t left = Leftovers(folder);
        withLeftovers += left > leftovers;
        // What the next start reads.
        StartAfter(ini, run);
        leftovers = Leftovers(folder);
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
    }
    // A start and a close after the last kill.
    if (const pid_t pid = fork(); pid == 0) {
        BecomeSaver(run);
        SaveWholeFile(ini.string(), Contents(kills + 2, run.Large));
        _exit(0);
    } else {
        waitpid(pid, nullptr, 0);
    }
    const std::size_t afterNextSave = Leftovers(folder);

    std::printf("file system under %s, %s, a save of %zu bytes takes %lld us\n", under.c_str(), Name(run.Kind),
                current.size(), static_cast<long long>(save.count()));
    std::printf("kills: %d, of them during the save (the saver had not ended): %d\n", kills, killedWhileSaving);
    std::printf("as the next start reads it: whole old file %d, whole new file %d, torn %d\n", old, whole, torn);
    std::printf("kills that left a file beside kadrix.ini: %d; files beside it after the last kill and the start "
                "after it: %zu, after one more save: %zu\n\n",
                withLeftovers, leftovers, afterNextSave);
    std::error_code ignored;
    fs::remove_all(top, ignored);
    return torn == 0 && afterNextSave == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int kills = argc > 1 ? std::atoi(argv[1]) : 300;
    const fs::path under = argc > 2 ? argv[2] : "/tmp";
    const std::string kind = argc > 3 ? argv[3] : "";
    const std::string size = argc > 4 ? argv[4] : "";
    std::vector<TRun> runs;
    for (const auto& [name, value] : {std::pair{"plain", TKind::Plain}, std::pair{"linked", TKind::Linked},
                                      std::pair{"group", TKind::Group}})
        for (const auto& [sizeName, large] : {std::pair{"small", false}, std::pair{"2mb", true}})
            if ((kind.empty() || kind == name) && (size.empty() || size == sizeName)
                && (value != TKind::Group || geteuid() == 0))
                runs.push_back({value, large});
    int status = 0;
    for (const TRun& run : runs)
        status |= Run(kills, under, run);
    return status;
}
