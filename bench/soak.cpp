// Soak: 1000 movie Plays and 1000 URL Plays clicked in a running main window (offscreen), then
// how many players started, how many children are left behind, and memory before and after.
// Usage: soak STAMP_PLAYER [PLAYS]
#include "core/AppState.h"
#include "core/Launcher.h"
#include "core/Program.h"
#include "qt/FileDialog.h"
#include "qt/QtMessageBoxes.h"
#include "qt/QtProgram.h"
#include "qt/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Answers each dialog at once with false, so no modal dialog can halt the unattended run.
class TNoFileDialogs final : public IFileDialogs {
public:
    bool Execute(TOpenDialog&, TWindowOwner) override { return false; }
};

// The key needs its colon. atol skips the blanks after it and stops at the unit, so "VmRSS:   5120
// kB" gives 5120; a key that isn't found gives -1.
long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// Children of this process in any state: running, ended but not reaped, or anything else.
int Children(int* zombies)
{
    int count = 0;
    *zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries that are no process, and processes that end during the walk, yield no line here
        // and are passed over.
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // The command name may itself hold blanks and parentheses, so the fields are read from
        // after the last one: "42 (a) b) S 7" gives state S and parent 7.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == getpid()) {
            ++count;
            *zombies += state == 'Z';
        }
    }
    return count;
}

// A file that doesn't exist yet counts as 0 lines, as before the first player has run.
long Lines(const fs::path& file)
{
    std::ifstream in(file);
    long n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

// Clicks both Play buttons the given number of times and waits until every player has run.
bool Play(Tmain& window, int times, const fs::path& count, long expected)
{
    for (int i = 0; i < times; ++i) {
        QTest::mouseClick(window.Button3, Qt::LeftButton);
        QTest::mouseClick(window.Button6, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QElapsedTimer timer;
    timer.start();
    // qWait keeps the event loop running between counts; after two minutes the wait gives up.
    while (Lines(count) < expected && timer.elapsed() < 120000)
        QTest::qWait(20);
    // The file is never emptied, so expected is the running total, and a surplus player fails the
    // run just as a missing one does.
    return Lines(count) == expected;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s STAMP_PLAYER [PLAYS]\n", argv[0]);
        return 2;
    }
    const int plays = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    const int warmUp = 50;

    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/kadrix-soak-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path dir = pattern, count = dir / "count";
    // Player, movie folder, cache size and a SaveRecent of 0, so no recent fields need follow. The
    // temporary stream closes with the statement, before the program starts.
    std::ofstream(dir / "kadrix.ini", std::ios::binary)
        << fs::absolute(argv[1]).string() << "\r\n" << dir.string() << "\r\n1000\r\n0\r\n";
    // The players inherit this variable and add their lines to the file it names.
    setenv("COUNT_OUT", count.c_str(), 1);

    bool ok = false;
    long before = 0, after = 0, peak = 0, started = 0;
    int children = 0, zombies = 0;
    {
        TAppState state;
        TOsLauncher launcher;
        TNoFileDialogs fileDialogs;
        TQtMessageBoxes messageBoxes;
        TQtProgramWindows windows(state, launcher, fileDialogs, messageBoxes);
        TProgram program(windows);
        program.Start(state, (dir / "kadrix").string(), {}, launcher);
        Tmain& window = *windows.Main();
        window.Edit1->setText(QStringLiteral("movie with blanks.avi"));
        window.Edit5->setText(QStringLiteral("http://127.0.0.1/stream"));

        // Memory is compared after a warm-up, once Qt has made what it makes on first use.
        ok = Play(window, warmUp, count, 2L * warmUp);
        before = StatusKiB("VmRSS:");
        // With 1000 plays the total awaited is 2 * (50 + 1000) = 2100 lines.
        ok = ok && Play(window, plays, count, 2L * (warmUp + plays));
        // A player writes its line before it exits, so the last ones may still be running when the
        // count is reached.
        QTest::qWait(300);
        after = StatusKiB("VmRSS:");
        peak = StatusKiB("VmHWM:");
        started = Lines(count) - 2L * warmUp;
        children = Children(&zombies);
    }
    fs::remove_all(dir);

    std::printf("movie Plays %d, URL Plays %d, players started %ld\n", plays, plays, started);
    std::printf("children left %d, of them zombies %d\n", children, zombies);
    std::printf("resident memory before %ld KiB, after %ld KiB (%+ld KiB), peak %ld KiB\n",
                before, after, after - before, peak);
    // Memory is only reported; the exit status rests on the player count and the children left.
    return ok && children == 0 ? 0 : 1;
}
