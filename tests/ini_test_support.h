#pragma once

// Temporary folders, whole-file reads and writes, and the probe that runs the settings file
// code as an unprivileged user, for the settings file tests. Windows has no probe: permissions
// there are no POSIX ones.
#include "tests/TestFiles.h"

#ifndef _WIN32
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

#ifdef _WIN32
// The C library's own way to set a variable, under the POSIX names the tests use.
inline int setenv(const char* name, const char* value, int)
{
    return _putenv_s(name, value);
}
inline int unsetenv(const char* name)
{
    return _putenv_s(name, "");
}
#endif

// A folder under /tmp (on Windows, the temp folder) that the probe's user may write to; removed
// with all it holds.
class TTempDir {
public:
    TTempDir()
    {
#ifdef _WIN32
        for (int i = 0; path.empty(); ++i) {
            const fs::path candidate = fs::temp_directory_path()
                / ("kadrix-ini-" + std::to_string(_getpid()) + "-" + std::to_string(i));
            if (fs::create_directory(candidate))
                path = candidate;
        }
#else
        char pattern[] = "/tmp/kadrix-ini-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
        // The probe's user may pass through; what it writes is given to it (GiveToProbe): a
        // folder anyone may write would make every kadrix.ini in it another user's word.
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                  | fs::perms::others_read | fs::perms::others_exec);
#endif
    }
    ~TTempDir()
    {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(path, ignored))
            if (entry.is_directory(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const fs::path& Path() const { return path; }
    std::string operator/(const std::string& name) const { return (path / name).string(); }

private:
    fs::path path;
};

#ifndef _WIN32
// Makes path the probe's, as a user's own file or folder is: with its owner's bits of perms, and
// no one else's write. Under root the probe runs as nobody, whose it then becomes.
inline void GiveToProbe(const fs::path& path, fs::perms perms)
{
    if (geteuid() == 0) {
        EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
    }
    fs::permissions(path, perms & ~(fs::perms::group_write | fs::perms::others_write));
}

struct TProbeEnvironment {
    std::string Home;
    std::optional<std::string> ConfigHome;
    std::string Path;
    // Set: the probe runs as on a file system that makes no unnamed files, and each refusal of
    // one is logged to this file.
    std::optional<std::string> NoUnnamedFilesLog = std::nullopt;
};

// How the probe is to end: by itself with status 0, or killed by a signal.
enum class TProbeEnd { Exits, Killed };

// Runs ini_probe with args, as nobody when we are root (as ourselves otherwise), and returns
// what it printed.
inline std::string RunProbe(const QStringList& args, const TProbeEnvironment& env, TProbeEnd end = TProbeEnd::Exits)
{
    QStringList argv;
    QString program = QStringLiteral(INI_PROBE);
    if (geteuid() == 0) {
        argv << QStringLiteral("--reuid=nobody") << QStringLiteral("--regid=nogroup")
             << QStringLiteral("--clear-groups") << program;
        program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    }
    argv << args;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(env.Home));
    environment.insert(QStringLiteral("PATH"), QString::fromStdString(env.Path));
    if (env.ConfigHome)
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(*env.ConfigHome));
    else
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    if (env.NoUnnamedFilesLog) {
        // Beside the log, where the probe's user can read it: the build folder may be under a
        // home that user cannot enter, and the loader would then skip the shim without a word.
        const fs::path shim = fs::path(*env.NoUnnamedFilesLog).parent_path() / "no_unnamed_files.so";
        fs::copy_file(NO_UNNAMED_FILES, shim, fs::copy_options::overwrite_existing);
        fs::permissions(shim, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        environment.insert(QStringLiteral("LD_PRELOAD"), QString::fromStdString(shim.string()));
        environment.insert(QStringLiteral("KADRIX_REFUSED_LOG"), QString::fromStdString(*env.NoUnnamedFilesLog));
        // The sanitizers' runtime would otherwise insist on being the first library loaded.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    }
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(program, argv);
    EXPECT_TRUE(probe.waitForFinished(60000)) << "ini_probe did not finish";
    if (end == TProbeEnd::Killed) {
        EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit) << "ini_probe was not killed";
    } else {
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    }
    return probe.readAllStandardOutput().toStdString();
}
#endif
