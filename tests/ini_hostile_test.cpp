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

#include <fcntl.h>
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
        {"an ACL lets another user read it",
         [&](const fs::path&, const fs::path& ini) { Command("setfacl", {"-m", "u:daemon:r--", q(ini)}); }, true},
        {"an extended attribute", [&](const fs::path&, const fs::path& ini) {
             Command("setfattr", {"-n", "user.kadrix.note", "-v", "kept", q(ini)});
         }, true},
        {"the folder gives new files an ACL the file has not",
         [&](const fs::path& prog, const fs::path&) { Command("setfacl", {"-d", "-m", "u:daemon:rwx", q(prog)}); }, true},
        {"a group the user is not in",
         [](const fs::path&, const fs::path& ini) { ASSERT_EQ(chown(ini.c_str(), 65534, 1), 0); }, false},
        {"another name for the same file",
         [](const fs::path& prog, const fs::path& ini) { fs::create_hard_link(ini, prog / "shared.ini"); }, false},
    };
    for (const TIdentityRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TTempDir dir;
        const fs::path prog = dir.Path() / "prog", ini = prog / "kadrix.ini";
        fs::create_directory(prog);
        fs::create_directories(dir.Path() / "home");
        fs::create_directories(dir.Path() / "path");
        GiveToProbe(dir.Path() / "home", fs::perms::all);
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

// kadrix.ini names the program Play runs, so only the user's own word is taken: a file, or a
// folder it is reached through, that another user owns or that others may write is refused with
// a box, read for nothing, never made and never written over. Run as nobody against files of
// root's, daemon's and nobody's own.
TEST(IniTrustTest, OnlySettingsNoOneElseCouldHaveWrittenAreUsed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    const auto q = [](const fs::path& path) { return QString::fromStdString(path.string()); };
    const auto owner = [](const fs::path& path, uid_t uid) { ASSERT_EQ(lchown(path.c_str(), uid, uid), 0) << path; };
    const auto mode = [](const fs::path& path, fs::perms perms) { fs::permissions(path, perms); };
    using enum fs::perms;
    const fs::perms file = owner_read | owner_write | group_read | others_read;
    const fs::perms folder = owner_all | group_read | group_exec | others_read | others_exec;
    constexpr uid_t kDaemon = 1, kNobody = 65534;
    // The folders: prog, the program's; settings, XDG_CONFIG_HOME's kadrix folder; theirs,
    // daemon's. Where is the kadrix.ini the row reads, already holding their player where it is.
    struct TWorld {
        fs::path prog, settings, theirs, ini;
    };
    struct TRow {
        const char* name;
        bool portable;
        std::function<void(const TWorld&)> make;
        const char* why; // empty: used
        bool saved = true; // when used: one the user may not write is left as it is
    };
    const TRow rows[] = {
        {"the user's own, beside the program", true, [](const TWorld&) {}, ""},
        {"the user's own, in the settings folder", false, [](const TWorld&) {}, ""},
        {"a file root owns", true, [&](const TWorld& w) { owner(w.ini, 0); }, "", false},
        {"a link to a file of the user's own elsewhere", false,
         [&](const TWorld& w) {
             fs::rename(w.ini, w.prog / "mine.ini");
             fs::create_symlink(w.prog / "mine.ini", w.ini);
             owner(w.ini, kNobody);
         },
         ""},
        {"another user's file", true, [&](const TWorld& w) { owner(w.ini, kDaemon); }, "it belongs to another user"},
        {"a file others may write", true, [&](const TWorld& w) { mode(w.ini, file | others_write); },
         "others may write it"},
        {"a file root owns that others may write", true,
         [&](const TWorld& w) {
             owner(w.ini, 0);
             mode(w.ini, file | group_write | others_write);
         },
         "others may write it"},
        {"a file its group may write", true, [&](const TWorld& w) { mode(w.ini, file | group_write); },
         "others in its group may write it"},
        {"a file an ACL lets another user write", true,
         [&](const TWorld& w) { Command("setfacl", {"-m", "u:daemon:rw-", q(w.ini)}); },
         "its ACL lets others write it"},
        {"the program's folder is another user's", true, [&](const TWorld& w) { owner(w.prog, kDaemon); },
         "its folder ~/prog belongs to another user"},
        {"others may write the program's folder", true, [&](const TWorld& w) { mode(w.prog, all); },
         "others may write its folder ~/prog"},
        {"others may write the program's folder, sticky", true,
         [&](const TWorld& w) { mode(w.prog, all | sticky_bit); }, "others may write its folder ~/prog"},
        {"the settings folder a link to another user's", false,
         [&](const TWorld& w) {
             fs::rename(w.ini, w.theirs / "kadrix.ini");
             owner(w.theirs / "kadrix.ini", kDaemon);
             fs::remove(w.settings);
             fs::create_symlink(w.theirs, w.settings);
         },
         "its folder ~/config/kadrix belongs to another user"},
        {"a link to another user's file", false,
         [&](const TWorld& w) {
             fs::rename(w.ini, w.theirs / "kadrix.ini");
             owner(w.theirs / "kadrix.ini", kDaemon);
             fs::create_symlink(w.theirs / "kadrix.ini", w.ini);
             owner(w.ini, kNobody);
         },
         "it belongs to another user"},
        {"a link to a file of the user's own in a folder others may write", false,
         [&](const TWorld& w) {
             fs::create_directory(w.prog / "shared");
             mode(w.prog / "shared", all);
             fs::rename(w.ini, w.prog / "shared/kadrix.ini");
             fs::create_symlink(w.prog / "shared/kadrix.ini", w.ini);
             owner(w.ini, kNobody);
         },
         "others may write the folder ~/prog/shared it leads to"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TTempDir dir;
        const auto expand = [&](std::string text) {
            for (std::size_t at = text.find('~'); at != std::string::npos; at = text.find('~', at))
                text.replace(at, 1, dir.Path().string());
            return text;
        };
        const TWorld world{dir.Path() / "prog", dir.Path() / "config/kadrix", dir.Path() / "theirs",
                           row.portable ? dir.Path() / "prog/kadrix.ini" : dir.Path() / "config/kadrix/kadrix.ini"};
        for (const fs::path& made : {world.prog, world.settings, world.theirs, dir.Path() / "home", dir.Path() / "path"})
            fs::create_directories(made);
        for (const fs::path& ours : {world.prog, world.settings, dir.Path() / "config", dir.Path() / "home"})
            GiveToProbe(ours, folder);
        owner(world.theirs, kDaemon);
        const std::string theirPlayer = (world.theirs / "their-player").string();
        const std::string bytes = Crlf({theirPlayer, dir.Path().string(), "1000", "0"});
        WriteBytes(world.ini, bytes);
        GiveToProbe(world.ini, file);
        row.make(world);

        const std::string printed = RunProbe({"loadsave", q(world.prog), "4321"},
                                             {dir / "home", dir / "config", dir / "path"});

        const fs::path read = fs::canonical(world.ini);
        if (*row.why == '\0') {
            EXPECT_NE(printed.find("PlayerPath=" + theirPlayer + "\n"), std::string::npos) << printed;
            EXPECT_EQ(ReadBytes(read), row.saved ? Crlf({theirPlayer, dir.Path().string(), "4321", "0"}) : bytes);
            continue;
        }
        const std::string told = "Message=none|Ini file error|The settings in " + world.ini.string()
            + " were not used: " + expand(row.why) + ". ";
        EXPECT_NE(printed.find(told), std::string::npos) << printed;
        EXPECT_EQ(printed.find(theirPlayer), std::string::npos) << "their player was taken: " << printed;
        EXPECT_NE(printed.find("IniUsable=0\n"), std::string::npos) << printed;
        EXPECT_EQ(ReadBytes(read), bytes) << "written over";
        EXPECT_EQ(Names(read.parent_path()).count("kadrix.ini.new"), 0u);
    }
}

// Another user's folder where the settings folder should be: nothing is made in it for them to
// replace, and the box says why.
TEST(IniTrustTest, NoSettingsFileIsMadeInAnotherUsersFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    const TTempDir dir;
    for (const char* made : {"prog", "config", "home", "path", "theirs"})
        fs::create_directories(dir.Path() / made);
    for (const char* ours : {"prog", "config", "home"})
        GiveToProbe(dir.Path() / ours, fs::perms::all);
    // Theirs, and anyone may write it: still theirs to replace whatever is made in it.
    ASSERT_EQ(chown((dir.Path() / "theirs").c_str(), 1, 1), 0);
    fs::permissions(dir.Path() / "theirs", fs::perms::all);
    fs::create_symlink(dir.Path() / "theirs", dir.Path() / "config/kadrix");

    const std::string printed = RunProbe({"loadsave", QString::fromStdString((dir.Path() / "prog").string()), "4321"},
                                         {dir / "home", dir / "config", dir / "path"});

    EXPECT_NE(printed.find("Message=none|Ini file error|The settings in " + dir / "config/kadrix/kadrix.ini"
                           + " were not used: its folder " + dir / "config/kadrix" + " belongs to another user."),
              std::string::npos)
        << printed;
    EXPECT_TRUE(fs::is_empty(dir.Path() / "theirs"));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "prog"));
}

// A save replaces the file whole, so that a reader holding the old file reads it to its end and
// nothing is left beside it, both where the file system makes unnamed files and where it makes
// none (vfat, some network file systems), where a named one stands in. A file saved where none
// is gets what the umask leaves, as any file made new does.
TEST(IniReplaceTest, ASaveReplacesTheFileWholeWhetherOrNotUnnamedFilesCanBeMade)
{
    struct TRow {
        const char* name;
        bool unnamedFiles;
    };
    const TRow systems[] = {{"unnamed files made", true}, {"no unnamed files made", false}};
    struct TNew {
        const char* umask;
        fs::perms mode;
    };
    using enum fs::perms;
    const TNew news[] = {
        {"022", owner_read | owner_write | group_read | others_read},
        {"077", owner_read | owner_write},
        {"002", owner_read | owner_write | group_read | group_write | others_read},
        {"027", owner_read | owner_write | group_read},
    };
    for (const TRow& row : systems) {
        SCOPED_TRACE(row.name);
        const TTempDir dir;
        const fs::path prog = dir.Path() / "prog", ini = prog / "kadrix.ini";
        for (const char* made : {"prog", "home", "path"})
            fs::create_directories(dir.Path() / made);
        GiveToProbe(prog, all);
        GiveToProbe(dir.Path() / "home", all);
        const std::string old = Crlf({"/nonexistent/mplayer", prog.string(), "1000", "0"});
        WriteBytes(ini, old);
        GiveToProbe(ini, owner_read | owner_write | group_read | others_read);
        const fs::path refusals = dir.Path() / "home/refused";
        TProbeEnvironment env{dir / "home", dir / "home/.config", dir / "path"};
        if (!row.unnamedFiles)
            env.NoUnnamedFilesLog = refusals.string();
        const int reader = open(ini.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(reader, 0);

        RunProbe({"loadsave", QString::fromStdString(prog.string()), "4321"}, env);

        EXPECT_EQ(ReadBytes(ini), Crlf({"/nonexistent/mplayer", prog.string(), "4321", "0"}));
        std::string held(old.size() + 1, '\0');
        EXPECT_EQ(pread(reader, held.data(), held.size(), 0), static_cast<ssize_t>(old.size()));
        held.resize(old.size());
        EXPECT_EQ(held, old) << "rewritten under a reader, not replaced";
        close(reader);
        EXPECT_EQ(Names(prog), std::set<std::string>{"kadrix.ini"});

        for (const TNew& made : news) {
            SCOPED_TRACE(std::string("umask ") + made.umask);
            const fs::path fresh = prog / "fresh.ini";
            fs::remove(fresh);
            EXPECT_EQ(RunProbe({"save", QString::fromStdString(fresh.string()), made.umask}, env), "Failure=\n");
            EXPECT_EQ(ReadBytes(fresh), "saved\r\n");
            EXPECT_EQ(fs::symlink_status(fresh).permissions(), made.mode);
        }
        fs::remove(prog / "fresh.ini");
        EXPECT_EQ(Names(prog), std::set<std::string>{"kadrix.ini"});
        // The shim was there, and said no to each new file.
        EXPECT_EQ(fs::exists(refusals), !row.unnamedFiles);
    }
}

// A save killed while it writes, then a start and its close: nothing is left beside the file at
// any time, and the file is whole, the old one after the kill and the new one after the close.
TEST(IniKilledSaveTest, LeavesNothingBesideTheFile)
{
    const TTempDir dir;
    const fs::path prog = dir.Path() / "prog", ini = prog / "kadrix.ini";
    fs::create_directory(prog);
    GiveToProbe(prog, fs::perms::all);
    fs::create_directories(dir.Path() / "home");
    fs::create_directories(dir.Path() / "path");
    GiveToProbe(dir.Path() / "home", fs::perms::all);
    const std::string old = Crlf({"/nonexistent/mplayer", prog.string(), "1000", "0"});
    WriteBytes(ini, old);
    GiveToProbe(ini, fs::perms::all);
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
