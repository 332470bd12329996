// Whether a file that says what kadrix runs can be trusted to be the user's own word (POSIX).
#include "os/Os.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Debian's and most systems' own group for each user: of the user's name, the user's first, and
// no one else's. A file it may write is written by the user alone; what a umask of 002 makes.
bool PrivateGroup(gid_t group)
{
    const passwd* user = getpwuid(geteuid());
    if (!user || user->pw_gid != group)
        return false;
    const std::string name = user->pw_name;
    const struct group* entry = getgrgid(group);
    if (!entry || name != entry->gr_name)
        return false;
    for (char** member = entry->gr_mem; *member; ++member)
        if (name != *member)
            return false;
    return true;
}

// With an ACL the group bits are its mask: what any named user or group of it may do.
bool HasAcl(const std::string& path)
{
    return getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0 || errno == ERANGE;
}

// A FAT or exFAT stick, or NTFS: each file shows the mounting user as its owner and the mount's
// mode, whoever wrote it.
bool KeepsNoOwners(const std::string& path)
{
    constexpr long kFat = 0x4d44, kExFat = 0x2011BAB0, kNtfs = 0x5346544e, kNtfs3 = 0x7366746e;
    struct statfs fs {};
    if (statfs(path.c_str(), &fs) != 0)
        return false;
    const long type = static_cast<long>(fs.f_type);
    return type == kFat || type == kExFat || type == kNtfs || type == kNtfs3;
}

// Why what is at path (a link followed), spoken of as subject, may be changed by someone else.
std::string OthersMayChange(const std::string& path, const struct stat& st, const std::string& subject)
{
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return subject + " belongs to another user";
    if (st.st_mode & S_IWOTH)
        return "others may write " + subject;
    if ((st.st_mode & S_IWGRP) && HasAcl(path))
        return "its ACL lets others write " + subject;
    if ((st.st_mode & S_IWGRP) && !PrivateGroup(st.st_gid))
        return "others in its group may write " + subject;
    return {};
}

} // namespace

std::string UntrustedBecause(const std::string& path, const std::string& programDir)
{
    struct stat program {};
    const bool programKnown = !programDir.empty() && stat(programDir.c_str(), &program) == 0;
    // Where the file system keeps no owners, the program beside the file is as open to change as
    // the file: nothing is gained by refusing what is on the program's own stick.
    const auto trustedAsTheProgram = [&](const std::string& at, const struct stat& st) {
        return programKnown && st.st_dev == program.st_dev && KeepsNoOwners(at);
    };
    const auto check = [&](const std::string& at, const std::string& subject) -> std::string {
        struct stat st {};
        if (stat(at.c_str(), &st) != 0 || trustedAsTheProgram(at, st))
            return {};
        return OthersMayChange(at, st, subject);
    };

    // The folder the name is in, as it is reached: a link to another user's folder is theirs.
    const std::string folder = Folder(path);
    if (std::string why = check(folder, "its folder " + folder); !why.empty())
        return why;
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    const std::string target = resolved;
    std::free(resolved);
    struct stat st {};
    // Anything but a file is not read at all.
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    if (!trustedAsTheProgram(target, st))
        if (std::string why = OthersMayChange(target, st, "it"); !why.empty())
            return why;
    // A link at the name, or a linked folder, leads elsewhere.
    const std::string targetFolder = Folder(target);
    char* reached = realpath(folder.c_str(), nullptr);
    const bool elsewhere = !reached || targetFolder != reached;
    std::free(reached);
    return elsewhere ? check(targetFolder, "the folder " + targetFolder + " it leads to") : std::string();
}
