#pragma once

// What can stand at a file's name without being a file, for the tests that kadrix reads none of
// them, writes through none and waits on none (POSIX only). Each kind is made by Make; work that
// may open one runs in a child, which a test lets go if it still waits at the wait's limit.
#include "tests/TestFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

struct TNonRegularFile {
    const char* name;
    // Makes it at path, with anything it leads to in spare (an empty folder of its own); false
    // where this machine does not let it be made.
    std::function<bool(const std::filesystem::path& path, const std::filesystem::path& spare)> make;
    std::filesystem::file_type type; // what stands at the name, a link not followed
};

inline bool MakePipe(const std::filesystem::path& path)
{
    return mkfifo(path.c_str(), 0666) == 0;
}

// A socket's name stays when the socket is closed; opening it fails, but a stat finds it.
inline bool MakeSocket(const std::filesystem::path& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.string().size() >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, path.c_str());
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

inline const std::vector<TNonRegularFile>& NonRegularFiles()
{
    namespace fs = std::filesystem;
    static const std::vector<TNonRegularFile> kinds = {
        {"a named pipe", [](const fs::path& path, const fs::path&) { return MakePipe(path); }, fs::file_type::fifo},
        {"a link to a named pipe",
         [](const fs::path& path, const fs::path& spare) {
             fs::create_symlink(spare / "pipe", path);
             return MakePipe(spare / "pipe");
         },
         fs::file_type::symlink},
        // The null device's own numbers; only root may make a device.
        {"a device",
         [](const fs::path& path, const fs::path&) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         fs::file_type::character},
        {"a link to a device",
         [](const fs::path& path, const fs::path&) {
             fs::create_symlink("/dev/null", path);
             return true;
         },
         fs::file_type::symlink},
        {"a folder",
         [](const fs::path& path, const fs::path&) {
             fs::create_directory(path);
             WriteBytes(path / "inside", "kept");
             return true;
         },
         fs::file_type::directory},
        {"a socket", [](const fs::path& path, const fs::path&) { return MakeSocket(path); }, fs::file_type::socket},
    };
    return kinds;
}

// What work printed, and whether it ended by itself: work runs in a child, which is let go, if it
// still waits at the wait's limit, by the other end opened on each pipe in pipes.
struct TChildRun {
    bool Ended = false;
    int Status = 0;
    std::string Printed;
};

inline TChildRun RunInChild(const std::function<std::string()>& work, const std::vector<std::filesystem::path>& pipes)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        close(out[0]);
        const std::string result = work();
        std::size_t done = 0;
        while (done < result.size()) {
            const ssize_t n = write(out[1], result.data() + done, result.size() - done);
            if (n <= 0)
                _exit(1);
            done += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(out[1]);
    TChildRun run;
    run.Ended = WaitUntil([&] { return waitpid(pid, &run.Status, WNOHANG) == pid; });
    if (!run.Ended) {
        // The end it does not wait on: a reader waits for a writer, a writer for a reader.
        for (const std::filesystem::path& end : pipes)
            for (const int how : {O_WRONLY, O_RDONLY})
                if (const int fd = open(end.c_str(), how | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                    close(fd);
        waitpid(pid, &run.Status, 0);
    }
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        run.Printed.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    return run;
}
