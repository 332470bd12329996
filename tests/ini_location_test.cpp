// Where kadrix.ini lives: beside the program for portable use, else in the user's config folder.
// The probe runs as nobody, so that a read-only folder is one.
#include "tests/ini_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using enum fs::perms;
// Mode 0555: everyone may list and enter the folder, but the probe, as nobody, cannot create a
// file in it.
constexpr fs::perms kReadOnlyFolder =
    owner_read | owner_exec | group_read | group_exec | others_read | others_exec;

// "~" in the tables stands for the test's folder.
class IniLocationTest : public ::testing::Test {
protected:
    // The folders are opened to all because the probe runs as another user. The config folder is
    // left out on purpose, so that a run has to make it itself.
    void SetUp() override
    {
        for (const char* name : {"prog", "home", "path"}) {
            fs::create_directory(dir.Path() / name);
            fs::permissions(dir.Path() / name, all);
        }
    }

    // Replaces each "~" with the test folder's path, so "~/prog/" keeps its trailing slash and
    // "config" comes back unchanged, still relative. The search resumes where the path was put in,
    // so that path must hold no "~" itself.
    std::string Expand(std::string s) const
    {
        for (std::size_t at = s.find('~'); at != std::string::npos; at = s.find('~', at))
            s.replace(at, 1, dir.Path().string());
        return s;
    }
    // nullopt leaves XDG_CONFIG_HOME unset for the probe, which is a different case from a
    // relative value.
    TProbeEnvironment Environment(const std::optional<std::string>& configHome) const
    {
        return {dir / "home", configHome ? std::optional(Expand(*configHome)) : std::nullopt,
                dir / "path"};
    }

    TTempDir dir;
};

struct TLocationRow {
    const char* name;
    const char* programDir;
    bool writable;
    bool iniBeside;
    std::optional<std::string> configHome;
    // The probe's whole output, compared exactly once "~" is expanded.
    std::string printed;
};

TEST_F(IniLocationTest, FileLivesBesideTheProgramOnlyWhenOneIsThere)
{
    // The first row shows that being able to write the program's folder is not enough to choose
    // it, and the last that a file already there wins even when the folder is read-only.
    const TLocationRow rows[] = {
        {"writable program folder without one", "~/prog", true, false, "~/config",
         "Path=~/config/kadrix/kadrix.ini\nPortable=0\n"},
        {"writable program folder with one, named with a trailing slash", "~/prog/", true, true,
         std::nullopt, "Path=~/prog/kadrix.ini\nPortable=1\n"},
        {"read-only program folder, XDG_CONFIG_HOME set", "~/prog", false, false, "~/config",
         "Path=~/config/kadrix/kadrix.ini\nPortable=0\n"},
        {"read-only program folder, XDG_CONFIG_HOME unset", "~/prog", false, false, std::nullopt,
         "Path=~/home/.config/kadrix/kadrix.ini\nPortable=0\n"},
        {"a relative XDG_CONFIG_HOME does not count", "~/prog", true, false, "config",
         "Path=~/home/.config/kadrix/kadrix.ini\nPortable=0\n"},
        {"kadrix.ini already beside a read-only program", "~/prog", false, true, "~/config",
         "Path=~/prog/kadrix.ini\nPortable=1\n"},
    };
    for (const TLocationRow& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path prog = dir.Path() / "prog";
        // The row before may have left the folder read-only, and removing or writing kadrix.ini
        // needs write permission on it. The row's own mode is therefore set last.
        fs::permissions(prog, all);
        fs::remove(prog / "kadrix.ini");
        if (row.iniBeside)
            WriteBytes(prog / "kadrix.ini", "");
        fs::permissions(prog, row.writable ? all : kReadOnlyFolder);

        const std::string printed =
            RunProbe({"location", QString::fromStdString(Expand(row.programDir))},
                     Environment(row.configHome));

        EXPECT_EQ(printed, Expand(row.printed));
    }
}

struct TFirstUseRow {
    const char* name;
    bool videosFolder;
    bool configHomeLocked;
    std::string printed;
    // nullopt: the save must fail and leave no kadrix folder behind.
    std::optional<std::string> saved;
};

// An installed kadrix: its folder is read-only and holds no kadrix.ini.
TEST_F(IniLocationTest, FirstUseInTheConfigFolder)
{
    // The printed settings are those just loaded, so they show 1000, while the saved bytes hold
    // the 4321 passed to the probe. In the last row the load's box comes before the settings and
    // the save's box after them.
    const TFirstUseRow rows[] = {
        {"config folder made; movies default to the videos folder", true, false,
         "PlayerPath=\nMovieDir=~/home/Videos\nCacheSize=1000\nSaveRecent=1\nIniUsable=1\n",
         "\r\n~/home/Videos\r\n4321\r\n1\r\n\r\n\r\n\r\n\r\n0\r\n0\r\n0\r\n"},
        {"config folder made; no videos folder, so home", false, false,
         "PlayerPath=\nMovieDir=~/home\nCacheSize=1000\nSaveRecent=1\nIniUsable=1\n",
         "\r\n~/home\r\n4321\r\n1\r\n\r\n\r\n\r\n\r\n0\r\n0\r\n0\r\n"},
        {"config folder cannot be made", false, true,
         "Message=none|Ini file error|Could not create Ini file|warning\n"
         "PlayerPath=\nMovieDir=~/home\nCacheSize=1000\nSaveRecent=1\nIniUsable=0\n"
         "Message=main|kadrix|Your changes were not saved to ~/config/kadrix/kadrix.ini:\n"
         "it could not be created.|warning\n",
         std::nullopt},
    };
    for (const TFirstUseRow& row : rows) {
        SCOPED_TRACE(row.name);
        fs::permissions(dir.Path() / "prog", kReadOnlyFolder);
        // Home is made afresh so that a Videos folder from an earlier row cannot decide the
        // default movie folder.
        fs::remove_all(dir.Path() / "home");
        fs::create_directory(dir.Path() / "home");
        fs::permissions(dir.Path() / "home", all);
        if (row.videosFolder)
            fs::create_directory(dir.Path() / "home" / "Videos");
        // The config folder does not exist before the first row; the error code keeps the call
        // below from throwing then.
        std::error_code noConfigYet;
        fs::permissions(dir.Path() / "config", all, fs::perm_options::replace, noConfigYet);
        fs::remove_all(dir.Path() / "config");
        // A locked config folder exists but takes no new entry, so kadrix cannot be made in it.
        // Otherwise it is absent, and the probe has to make both levels.
        if (row.configHomeLocked) {
            fs::create_directory(dir.Path() / "config");
            fs::permissions(dir.Path() / "config", kReadOnlyFolder);
        }

        const std::string printed =
            RunProbe({"loadsave", QString::fromStdString(Expand("~/prog")), "4321"},
                     Environment("~/config"));

        EXPECT_EQ(printed, Expand(row.printed));
        const fs::path ini = dir.Path() / "config" / "kadrix" / "kadrix.ini";
        if (row.saved)
            EXPECT_EQ(ReadBytes(ini), Expand(*row.saved));
        else
            EXPECT_FALSE(fs::exists(dir.Path() / "config" / "kadrix"));
        // Holds for the failing row too: the program's folder is no fallback.
        EXPECT_FALSE(fs::exists(dir.Path() / "prog" / "kadrix.ini"));
    }
}

} // namespace
