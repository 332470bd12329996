// A save at close on a full file system: the old settings stay whole, and the user is told, in
// a box of kadrix's over the window, which file kept its old settings and why. Run by
// small_disk.sh, which mounts the small file systems.
#include "tests/WindowTestKit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kOld = std::string(FAKE_PLAYER) + "\r\n/tmp\r\n1000\r\n1\r\nold.avi\r\n\r\n\r\n\r\n0\r\n0\r\n0\r\n";

// Takes up what is left of the file system at folder: every block, or every file it can hold.
enum class TFill { Blocks, Inodes };
void Fill(const fs::path& folder, TFill what)
{
    if (what == TFill::Blocks) {
        const int fd = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        close(fd);
        return;
    }
    for (int i = 0;; ++i) {
        const int fd = open((folder / ("filler" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            EXPECT_EQ(errno, ENOSPC);
            return;
        }
        close(fd);
    }
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("filler", 0) != 0)
            names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(FullDiskTest, ASaveThatFailsSaysSoAndKeepsTheOldFile)
{
    const char* full = std::getenv("KADRIX_FULL_DISK");
    const char* fewInodes = std::getenv("KADRIX_FEW_INODES");
    if (!full || !fewInodes)
        GTEST_SKIP() << "run through small_disk.sh";
    const struct {
        const char* name;
        const char* disk;
        TFill fill;
        bool saved;
    } rows[] = {
        // No file can be made beside it, but the file itself takes the new bytes.
        {"no file left to make", fewInodes, TFill::Inodes, true},
        {"no block left", full, TFill::Blocks, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rig's program folder, and so kadrix.ini, on the small file system.
        setenv("TMPDIR", row.disk, 1);
        {
            TWindowRig rig({}, kOld);
            unsetenv("TMPDIR");
            ASSERT_EQ(ReadBytes(rig.IniPath()), kOld);
            const fs::path folder = fs::path(rig.IniPath()).parent_path();
            Fill(row.disk, row.fill);
            // Far more than a block of changes, so that no write of them can fit.
            rig.Window->Edit4->setText(QString(20000, QLatin1Char('x')));
            rig.Window->close();

            if (row.saved) {
                EXPECT_TRUE(rig.MessageBoxes.Shown.empty());
                EXPECT_NE(ReadBytes(rig.IniPath()), kOld);
            } else {
                ASSERT_EQ(rig.MessageBoxes.Shown.size(), 1u);
                const TMessage& told = rig.MessageBoxes.Shown[0];
                EXPECT_EQ(told.Caption, "kadrix");
                EXPECT_EQ(told.Owner, TMessageOwner::MainWindow);
                EXPECT_EQ(told.Icon, TMessageIcon::Warning);
                EXPECT_NE(told.Text.find(rig.IniPath()), std::string::npos) << told.Text;
                EXPECT_NE(told.Text.find("No space left on device"), std::string::npos) << told.Text;
                EXPECT_TRUE(rig.MessageBoxes.MainWindowVisible[0]) << "the box comes before the window goes";
                EXPECT_EQ(ReadBytes(rig.IniPath()), kOld);
            }
            EXPECT_EQ(Names(folder), (std::set<std::string>{"kadrix.ini"})) << "nothing is left beside it";
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(row.disk))
            fs::remove_all(entry.path());
    }
}
