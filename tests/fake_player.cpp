// A stand-in for the player: records its arguments so a test can see the exact argv, and in
// $FAKE_PLAYER_OUT.proc where it was started: its pid, session and process group, and the
// signals it found blocked and ignored, as "name number..." lines.
// With FAKE_PLAYER_WAIT set, it stays alive until that file exists (at most ten seconds).
// FAKE_PLAYER_SAY is printed on its standard output and FAKE_PLAYER_COMPLAIN on its standard
// error, FAKE_PLAYER_BYTES more bytes of dots on its output after that; FAKE_PLAYER_STATUS is
// its exit status.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Written whole and then renamed, so whoever sees the file sees all of it; under a name of this
// player's own, so that two players of one test never write or rename each other's.
void WriteFile(const std::string& path, const std::string& bytes)
{
    const std::string tmp = path + ".part-" + std::to_string(getpid());
    std::ofstream(tmp, std::ios::binary) << bytes;
    std::filesystem::rename(tmp, path);
}

std::string ProcessRecord()
{
    std::string record = "pid " + std::to_string(getpid()) + "\nsid " + std::to_string(getsid(0))
        + "\npgid " + std::to_string(getpgrp()) + "\nblocked";
    sigset_t blocked;
    sigprocmask(SIG_BLOCK, nullptr, &blocked);
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&blocked, signal) == 1)
            record += ' ' + std::to_string(signal);
    record += "\nignored";
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        // The C library keeps a few real-time signals to itself and refuses to say.
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            record += ' ' + std::to_string(signal);
    }
    // The descriptors it was given: only the three standard ones, or it holds something of ours.
    record += "\nfds";
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(fds))
            if (const int fd = std::atoi(entry->d_name); fd > 2 && fd != dirfd(fds))
                record += ' ' + std::to_string(fd);
        closedir(fds);
    }
    return record + '\n';
}

} // namespace

int main(int argc, char** argv)
{
    const char* out = std::getenv("FAKE_PLAYER_OUT");
    if (!out)
        return 2;
    WriteFile(std::string(out) + ".proc", ProcessRecord());
    std::string args;
    for (int i = 1; i < argc; ++i)
        args += std::string(argv[i]) + '\0';
    if (const char* say = std::getenv("FAKE_PLAYER_SAY"))
        std::fputs(say, stdout);
    std::fflush(stdout);
    if (const char* complain = std::getenv("FAKE_PLAYER_COMPLAIN"))
        std::fputs(complain, stderr);
    if (const char* bytes = std::getenv("FAKE_PLAYER_BYTES"))
        for (long left = std::atol(bytes); left > 0; left -= 1000)
            std::fwrite(std::string(1000, '.').data(), 1, 1000, stdout);
    std::fflush(stdout);
    WriteFile(out, args);
    if (const char* wait = std::getenv("FAKE_PLAYER_WAIT")) {
        for (int i = 0; i < 1000 && !std::filesystem::exists(wait); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ofstream(std::string(out) + ".done") << "done";
    }
    const char* status = std::getenv("FAKE_PLAYER_STATUS");
    return status ? std::atoi(status) : 0;
}
