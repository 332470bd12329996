// kadrix.ini where others have been: anything but a file at its name, a file others share (an
// ACL, another group or owner, attributes, a second name), a save killed half-way and what an
// earlier one left beside it. Where permissions matter the probe runs as nobody.
#include "core/IniFile.h"
#include "tests/NonRegularFiles.h"
#include "tests/ini_test_support.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class TCountedBoxes : public IMessageBoxes {
public:
    void Show(const TMessage&) override { ++Shown; }
    int Shown = 0;
};

std::string Crlf(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct stat Stat(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// What a command prints, for getfacl, getfattr and stat.
std::string Output(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

void Command(const QString& program, const QStringList& args)
{
    Output(program, args);
}

// Who the file is to everyone else: owner, group, mode, links, ACL and extended attributes.
std::string Identity(const fs::path& file)
{
    const QString path = QString::fromStdString(file.string());
    return Output("stat", {"-c", "%U:%G %a links=%h", path}) + Output("getfacl", {"-c", "-p", path})
        + Output("getfattr", {"-d", "-m", "-", "--absolute-names", path});
}

// A start and a close, in a child: a start that waits on the file never comes back, so the
// child is let go at the wait's limit, and the test fails.
TEST(IniNonRegularFilesTest, NoneIsReadOrWrittenAndNothingWaits)
{
    const struct {
        const char* where;
        bool portable;
    } places[] = {{"beside the program", true}, {"in the config folder", false}};
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    for (const auto& place : places) {
        for (const TNonRegularFile& kind : NonRegularFiles()) {
            SCOPED_TRACE(std::string(kind.name) + " " + place.where);
            const TTempDir dir;
            const fs::path prog = dir.Path() / "prog", spare = dir.Path() / "spare";
            const fs::path config = dir.Path() / "config";
            for (const fs::path& folder : {prog, spare, config / "kadrix", dir.Path() / "home"})
                fs::create_directories(folder);
            const fs::path ini = place.portable ? prog / "kadrix.ini" : config / "kadrix" / "kadrix.ini";
            if (!kind.make(ini, spare)) {
                std::printf("not made here: %s (%s)\n", kind.name, std::strerror(errno));
                continue;
            }
            setenv("HOME", (dir / "home").c_str(), 1);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);

            const TChildRun run = RunInChild(
                [&] {
                    TAppState state;
                    TRecentParameters recent;
                    TCountedBoxes boxes;
                    state.ProgramDir = prog.string();
                    LoadIniFile(state, recent, boxes);
                    const std::string seen = state.IniPath + " usable=" + std::to_string(state.IniUsable)
                        + " boxes=" + std::to_string(boxes.Shown) + " cache=" + std::to_string(state.CacheSize);
                    state.CacheSize = 4321;
                    SaveIniFile(state, recent);
                    return seen;
                },
                {ini, spare / "pipe"});
            unsetenv("XDG_CONFIG_HOME");
            setenv("HOME", savedHome.c_str(), 1);

            EXPECT_TRUE(run.Ended) << "the start waited on kadrix.ini";
            EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << "child status " << run.Status;
            EXPECT_EQ(run.Printed, ini.string() + " usable=0 boxes=0 cache=1000");
            EXPECT_EQ(fs::symlink_status(ini).type(), kind.type);
            EXPECT_EQ(Names(ini.parent_path()), std::set<std::string>{"kadrix.ini"});
            if (kind.type == fs::file_type::directory) {
                EXPECT_EQ(ReadBytes(ini / "inside"), "kept");
            }
            if (fs::exists(fs::symlink_status(spare / "pipe"))) {
                EXPECT_TRUE(fs::is_fifo(spare / "pipe"));
            }
        }
    }
}

struct TIdentityRow {
    const char* name;
    // Run as root once the file stands, owned by nobody, in nobody's folder.
    std::function<void(const fs::path& prog, const fs::path& ini)> share;
    bool replaced; // by a new file; else rewritten where it is
};

// A save as nobody keeps who the file is to everyone else; where a new file cannot carry that,
// the old one is rewritten in place.
TEST(IniIdentityTest, ASaveKeepsWhoTheFileIsToOthers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users and groups";
    const auto q = [](const fs::path& path) { return QString::fromStdString(path.string()); };
    const TIdentityRow rows[] = {
        {"the user's own file", [](const fs::path&, const fs::path&) {}, true},
        {"an ACL lets another user write it",
         [&](const fs::path&, const fs::path& ini) { Command("setfacl", {"-m", "u:daemon:rw-", q(ini)}); }, true},
        {"an extended attribute", [&](const fs::path&, const fs::path& ini) {
             Command("setfattr", {"-n", "user.kadrix.note", "-v", "kept", q(ini)});
         }, true},
        {"the folder gives new files an ACL the file has not",
         [&](const fs::path& prog, const fs::path&) { Command("setfacl", {"-d", "-m", "u:daemon:rwx", q(prog)}); }, true},
        {"a group the user is not in",
         [](const fs::path&, const fs::path& ini) { ASSERT_EQ(chown(ini.c_str(), 65534, 1), 0); }, false},
        {"another name for the same file",
         [](const fs::path& prog, const fs::path& ini) { fs::create_hard_link(ini, prog / "shared.ini"); }, false},
        {"a shared file root owns",
         [](const fs::path&, const fs::path& ini) {
             ASSERT_EQ(chown(ini.c_str(), 0, 0), 0);
             fs::permissions(ini, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
         },
         false},
    };
    for (const TIdentityRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TTempDir dir;
        const fs::path prog = dir.Path() / "prog", ini = prog / "kadrix.ini";
        fs::create_directory(prog);
        fs::create_directories(dir.Path() / "home");
        fs::create_directories(dir.Path() / "path");
        fs::permissions(dir.Path() / "home", fs::perms::all);
        WriteBytes(ini, Crlf({"/nonexistent/mplayer", prog.string(), "1000", "0"}));
        ASSERT_EQ(chown(prog.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(ini.c_str(), 65534, 65534), 0);
        fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        row.share(prog, ini);
        const std::string before = Identity(ini);
        const ino_t inode = Stat(ini).st_ino;

        RunProbe({"loadsave", q(prog), "4321"}, {dir / "home", dir / "home/.config", dir / "path"});

        const std::string saved = Crlf({"/nonexistent/mplayer", prog.string(), "4321", "0"});
        EXPECT_EQ(ReadBytes(ini), saved);
        EXPECT_EQ(Identity(ini), before);
        EXPECT_EQ(Stat(ini).st_ino != inode, row.replaced) << "replaced by a new file, or rewritten in place";
        if (fs::exists(prog / "shared.ini")) {
            EXPECT_EQ(ReadBytes(prog / "shared.ini"), saved);
        }
        std::set<std::string> names = Names(prog);
        names.erase("shared.ini");
        EXPECT_EQ(names, std::set<std::string>{"kadrix.ini"});
    }
}

// A save killed while it writes, then a start and its close: nothing is left beside the file at
// any time, and the file is whole, the old one after the kill and the new one after the close.
TEST(IniKilledSaveTest, LeavesNothingBesideTheFile)
{
    const TTempDir dir;
    const fs::path prog = dir.Path() / "prog", ini = prog / "kadrix.ini";
    fs::create_directory(prog);
    fs::permissions(prog, fs::perms::all);
    fs::create_directories(dir.Path() / "home");
    fs::create_directories(dir.Path() / "path");
    fs::permissions(dir.Path() / "home", fs::perms::all);
    const std::string old = Crlf({"/nonexistent/mplayer", prog.string(), "1000", "0"});
    WriteBytes(ini, old);
    fs::permissions(ini, fs::perms::all);
    const TProbeEnvironment env {dir / "home", dir / "home/.config", dir / "path"};
    const QString folder = QString::fromStdString(prog.string());

    // Killed (SIGXFSZ) by the write past the first ten bytes of the new file.
    RunProbe({"loadsave", folder, "123456", "10", "killed"}, env, TProbeEnd::Killed);
    EXPECT_EQ(Names(prog), std::set<std::string>{"kadrix.ini"}) << "left by the kill";
    EXPECT_EQ(ReadBytes(ini), old);

    RunProbe({"loadsave", folder, "4321"}, env);
    EXPECT_EQ(Names(prog), std::set<std::string>{"kadrix.ini"}) << "after the next start and close";
    EXPECT_EQ(ReadBytes(ini), Crlf({"/nonexistent/mplayer", prog.string(), "4321", "0"}));
}

// What a save left beside the file where it could not make an unnamed one (or a kill between
// naming it and its rename) goes at the next save; what only looks like it stays.
TEST(IniKilledSaveTest, TheNextSaveRemovesOnlyItsOwnLeftovers)
{
    const TTempDir dir;
    const fs::path prog = dir.Path() / "prog";
    fs::create_directory(prog);
    WriteBytes(prog / "kadrix.ini", Crlf({"", "", "1000", "0"}));
    const std::string leftover = "kadrix.ini.new-Ab3xY9";
    WriteBytes(prog / leftover, Crlf({"", "", "2000", "0"}));
    const std::set<std::string> kept = {"kadrix.ini.new-Ab3xY9z", "kadrix.ini.new-Ab3xY", "kadrix.ini.old-Ab3xY9",
                                        "other.ini.new-Ab3xY9"};
    for (const std::string& name : kept)
        WriteBytes(prog / name, "someone's");
    fs::create_directory(prog / "kadrix.ini.new-Folder");
    fs::create_symlink("kadrix.ini", prog / "kadrix.ini.new-Link00");
    std::set<std::string> expected = kept;
    expected.insert({"kadrix.ini", "kadrix.ini.new-Folder", "kadrix.ini.new-Link00"});
    if (geteuid() == 0) {
        WriteBytes(prog / "kadrix.ini.new-Nobody", "nobody's");
        ASSERT_EQ(chown((prog / "kadrix.ini.new-Nobody").c_str(), 65534, 65534), 0);
        expected.insert("kadrix.ini.new-Nobody");
    }
    TAppState state;
    state.ProgramDir = prog.string();
    state.IniPath = (prog / "kadrix.ini").string();
    state.IniUsable = true;
    state.CacheSize = 4321;
    state.SaveRecent = 0;

    SaveIniFile(state, {});

    EXPECT_EQ(Names(prog), expected);
    EXPECT_EQ(ReadBytes(prog / "kadrix.ini"), Crlf({"", "", "4321", "0"}));
    for (const std::string& name : kept)
        EXPECT_EQ(ReadBytes(prog / name), "someone's") << name;
}

} // namespace
