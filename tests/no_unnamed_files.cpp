// Preloaded into a probe, makes this machine's file systems behave like one that makes no unnamed
// files (O_TMPFILE): such an open fails as it does there, with EOPNOTSUPP. Each refusal appends a
// line to $KADRIX_REFUSED_LOG, so that a test sees the shim was there at all.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using TOpen = int (*)(const char*, int, ...);

bool Refused(int flags)
{
    if ((flags & O_TMPFILE) != O_TMPFILE)
        return false;
    if (const char* log = std::getenv("KADRIX_REFUSED_LOG")) {
        const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = write(fd, "O_TMPFILE\n", 10);
            close(fd);
        }
    }
    errno = EOPNOTSUPP;
    return true;
}

int Open(const char* name, const char* path, int flags, va_list rest)
{
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(rest, mode_t) : 0;
    if (Refused(flags))
        return -1;
    const auto real = reinterpret_cast<TOpen>(dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = Open("open", path, flags, rest);
    va_end(rest);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = Open("open64", path, flags, rest);
    va_end(rest);
    return fd;
}
