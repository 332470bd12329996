// How long a Load click takes until its file dialog is on the screen, at the first click and
// at later ones, in kadrix and in a bare Qt program that makes a new QFileDialog at every click,
// the plain way, or keeps the one it made first. Every run is a new process, so each first
// click is a real first use; the programs alternate so drift hits all alike. All the dialogs
// open on the same folder.
// Usage: file_dialog_bench [RUNS [CLICKS]]   (offscreen unless $DISPLAY or QT_QPA_PLATFORM says)
#include "core/AppState.h"
#include "core/Launcher.h"
#include "core/Program.h"
#include "qt/FileDialog.h"
#include "qt/QtMessageBoxes.h"
#include "qt/QtProgram.h"
#include "qt/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

long long NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

template <typename T>
T Median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T {} : v[v.size() / 2];
}

// A user's first click comes some time after the window is up; work the program does when idle
// is done within it, as it would be before a real click.
constexpr int kFirstClickAfterMs = 500;
// How long the pointer rests on the button before the click, where it does.
constexpr int kHoverMs = 200;

class TNoLauncher final : public ILauncher {
public:
    void StartProgram(const std::string&, const std::string&, const std::vector<std::string>&) override {}
    void OpenDocument(const std::string&) override {}
    void OpenLink(const std::string&) override {}
    bool DocumentExists(const std::string&) override { return false; }
    bool CanOpenLink(const std::string&) override { return false; }
};

// Notes when a dialog has painted itself for the first time after a click, then cancels it. A dialog that never paints is cancelled after a while, so a run cannot hang.
class TDialogWatch final : public QObject {
public:
    TDialogWatch()
    {
        GiveUp.setSingleShot(true);
        GiveUp.setInterval(10000);
        QObject::connect(&GiveUp, &QTimer::timeout, [] { Cancel(); });
        qApp->installEventFilter(this);
    }

    // Milliseconds from the click until the dialog was drawn, or -1.
    double Click(QPushButton* button)
    {
        Waiting = true;
        Shown = 0;
        GiveUp.start();
        const long long start = NowNs();
        QTest::mouseClick(button, Qt::LeftButton); // returns when the dialog is closed
        GiveUp.stop();
        return Shown ? static_cast<double>(Shown - start) / 1e6 : -1;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // The click's dialog is the modal one from the moment it is shown.
        if (Waiting && event->type() == QEvent::Paint && object == QApplication::activeModalWidget()
            && qobject_cast<QDialog*>(object)) {
            Waiting = false;
            // The dialog paints first, its children right after it in the same pass.
            QTimer::singleShot(0, this, [this] {
                Shown = NowNs();
                Cancel();
            });
        }
        return false;
    }

private:
    static void Cancel()
    {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    }

    bool Waiting = false;
    long long Shown = 0;
    QTimer GiveUp;
};

// Runs then each time window has painted for the first time after it was shown.
class TWhenShown final : public QObject {
public:
    TWhenShown(QWidget& window, std::function<void()> then) : Then(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            Shown = true;
        else if (event->type() == QEvent::Paint && Shown) {
            Shown = false;
            Then();
        }
        return false;
    }

private:
    std::function<void()> Then;
    bool Shown = false;
};

// One process: a window, CLICKS clicks on its Load button; writes the times to OUT.
int Child(const std::string& which, const fs::path& dir, int clicks, const fs::path& out)
{
    int argc = 1;
    char name[] = "file_dialog_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TDialogWatch watch;
    std::vector<double> times;
    // In the rows that say so the pointer comes onto the button a while before each click, as a
    // user's does; the window's longest time without answering meanwhile is noted.
    const bool hover = which.ends_with("-hover");
    double longestStep = 0;
    const auto comeNear = [&](QWidget& window, QPushButton* button) {
        if (!hover)
            return;
        QTest::mouseMove(&window, QPoint(1, 1));
        QTest::qWait(50);
        QElapsedTimer clock;
        double last = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            longestStep = std::max(longestStep, now - last);
            last = now;
        });
        clock.start();
        tick.start(1);
        QTest::mouseMove(button);
        QTest::qWait(kHoverMs);
        tick.stop();
    };
    const auto clickAll = [&](QWidget& window, QPushButton* load) {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return;
        QTest::qWait(kFirstClickAfterMs);
        for (int i = 0; i < clicks; ++i) {
            comeNear(window, load);
            times.push_back(watch.Click(load));
            // A user's clicks are far apart; what the dialog leaves to do is done by then.
            QTest::qWait(150);
        }
    };

    if (which.starts_with("kadrix")) {
        TAppState state;
        TNoLauncher launcher;
        TQtFileDialogs fileDialogs;
        TQtMessageBoxes messageBoxes;
        TQtProgramWindows windows(state, launcher, fileDialogs, messageBoxes);
        TProgram program(windows);
        program.Start(state, (dir / "kadrix").string(), {}, launcher);
        Tmain& main = *windows.Main();
        if (which == "kadrix" || which == "kadrix-hover")
            clickAll(main, main.Button1);
        else if (which == "kadrix-settings")
            clickAll(main, main.Button4);
        else {
            // A Select button of the settings dialog, clicked once that dialog is up over the
            // main window, as a user reaches it; the dialog is closed after each.
            main.show();
            if (!QTest::qWaitForWindowExposed(&main))
                return 1;
            QTest::qWait(kFirstClickAfterMs);
            // The settings dialog is made once the main window is up.
            Tsettings& settings = *windows.Settings();
            QPushButton* select = which.starts_with("kadrix-select-file") ? settings.Button1 : settings.Button2;
            TWhenShown selectThere(settings, [&] {
                QTimer::singleShot(150, &settings, [&] {
                    comeNear(settings, select);
                    times.push_back(watch.Click(select));
                    settings.reject();
                });
            });
            for (int i = 0; i < clicks; ++i) {
                QTest::mouseClick(main.Button4, Qt::LeftButton); // returns when settings is closed
                QTest::qWait(150);
            }
        }
    } else {
        // The plain way: a dialog made at every click; or one made at the first and kept.
        const bool keep = which == "bare-kept";
        QWidget window;
        QPushButton load(QStringLiteral("Load"), &window);
        QFileDialog* kept = nullptr;
        QObject::connect(&load, &QPushButton::clicked, [&] {
            std::unique_ptr<QFileDialog> made;
            QFileDialog* box = kept;
            if (!box) {
                made = std::make_unique<QFileDialog>(&window);
                box = made.get();
            }
            box->setOption(QFileDialog::DontUseNativeDialog);
            box->setFileMode(QFileDialog::AnyFile);
            box->setNameFilters({QStringLiteral("supported files (*.avi *.mpg *.mpeg *.mov *.m2v *.wmv "
                                                "*.asf *.rm *.mkv *.vob *.avs)"),
                                 QStringLiteral("all files (*)")});
            box->setDirectory(QString::fromStdString((dir / "movies").string()));
            box->exec();
            if (keep && !kept)
                kept = made.release(); // the window deletes it
        });
        clickAll(window, &load);
    }
    std::ofstream file(out);
    for (const double t : times)
        file << t << "\n";
    if (hover)
        std::ofstream(out.string() + ".step") << longestStep << "\n";
    return times.size() == static_cast<std::size_t>(clicks) ? 0 : 1;
}

// Each run starts from Qt's own settings as a first start leaves them, or as a dialog closed in
// lastVisited leaves them: Qt's file dialog opens there before it is sent anywhere else.
std::vector<double> Run(const char* self, const char* which, const fs::path& dir, int clicks,
                        const std::string& lastVisited)
{
    const fs::path out = dir / "times";
    fs::remove(out);
    fs::remove_all(dir / "config");
    if (!lastVisited.empty()) {
        fs::create_directories(dir / "config");
        std::ofstream(dir / "config" / "QtProject.conf") << "[FileDialog]\nlastVisited=file://" << lastVisited << "\n";
    }
    const std::string clicksText = std::to_string(clicks), dirText = dir.string(), outText = out.string();
    std::vector<char*> args = {const_cast<char*>(self), const_cast<char*>("--child"), const_cast<char*>(which),
                               const_cast<char*>(dirText.c_str()), const_cast<char*>(clicksText.c_str()),
                               const_cast<char*>(outText.c_str()), nullptr};
    // Qt's warnings go to a log, which is shown only when a run fails.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<double> times;
    std::ifstream in(out);
    for (double t = 0; in >> t;)
        times.push_back(t);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::count(times.begin(), times.end(), -1.0) > 0)
        return {};
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[3], std::atoi(argv[4]), argv[5]);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int clicks = argc > 2 ? std::max(2, std::atoi(argv[2])) : 6;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    char pattern[] = "/tmp/kadrix-dialog-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path dir = pattern, movies = dir / "movies";
    // A movie folder of 200 files, which the settings name as the place the Load dialog starts.
    fs::create_directory(movies);
    for (int i = 0; i < 100; ++i) {
        std::ofstream(movies / ("film " + std::to_string(i) + ".avi")) << "";
        std::ofstream(movies / ("film " + std::to_string(i) + ".srt")) << "";
    }
    std::ofstream(dir / "kadrix.ini", std::ios::binary) << "/usr/bin/mplayer\r\n" << movies.string() << "\r\n1000\r\n0\r\n";
    // None of the user's Qt settings are read or touched.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

    const char* self = "/proc/self/exe";
    struct TProgram {
        const char* which;
        const char* caption;
        std::string lastVisited;
        std::vector<double> first, later, steps;
    };
    // The player's Select leaves Qt's last folder at the player's, /usr/bin, for the next start.
    TProgram programs[] = {
        {"kadrix", "kadrix, Load", "", {}, {}, {}},
        {"kadrix-hover", "kadrix, Load, the pointer on it first", "", {}, {}, {}},
        {"bare", "bare Qt, a new QFileDialog per click", "", {}, {}, {}},
        {"bare-kept", "bare Qt, one QFileDialog kept", "", {}, {}, {}},
        {"kadrix", "kadrix, Load, Qt last in /usr/bin", "/usr/bin", {}, {}, {}},
        {"bare", "bare Qt, new per click, last in /usr/bin", "/usr/bin", {}, {}, {}},
        {"kadrix-settings", "kadrix, Settings", "", {}, {}, {}},
        {"kadrix-select-file", "kadrix, settings' Select (player)", "", {}, {}, {}},
        {"kadrix-select-file-hover", "kadrix, settings' Select (player), pointer", "", {}, {}, {}},
        {"kadrix-select-folder", "kadrix, settings' Select (folder)", "", {}, {}, {}},
    };
    for (int i = 0; i < runs; ++i) {
        for (TProgram& program : programs) {
            const std::vector<double> times = Run(self, program.which, dir, clicks, program.lastVisited);
            if (times.empty()) {
                std::fprintf(stderr, "a run of %s did not show its dialog at every click; its log:\n",
                             program.which);
                std::ifstream log(dir / "log");
                for (std::string line; std::getline(log, line);)
                    std::fprintf(stderr, "%s\n", line.c_str());
                fs::remove_all(dir);
                return 1;
            }
            if (std::ifstream step(dir / "times.step"); step) {
                double longest = 0;
                if (step >> longest)
                    program.steps.push_back(longest);
                step.close();
                fs::remove(dir / "times.step");
            }
            program.first.push_back(times.front());
            program.later.insert(program.later.end(), times.begin() + 1, times.end());
        }
    }
    fs::remove_all(dir);

    std::printf("platform %s; medians over %d runs of %d clicks each (later: clicks 2 to %d)\n",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData(),
                runs, clicks, clicks);
    std::printf("first click %d ms after the window is up; later clicks 150 ms apart\n", kFirstClickAfterMs);
    std::printf("where the pointer comes first, it rests %d ms on the button before each click\n", kHoverMs);
    std::printf("%-42s %11s %11s %12s %14s\n", "click to dialog drawn", "first", "later", "first/later",
                "first/bare's");
    for (const TProgram& program : programs) {
        // Beside the bare program's first click with the same Qt settings.
        double bareFirst = 0;
        for (const TProgram& bare : programs)
            if (std::string(bare.which) == "bare" && bare.lastVisited == program.lastVisited)
                bareFirst = Median(bare.first);
        const double first = Median(program.first), later = Median(program.later);
        std::printf("%-42s %8.1f ms %8.1f ms %12.2f", program.caption, first, later, later > 0 ? first / later : 0.0);
        if (bareFirst > 0)
            std::printf(" %14.2f", first / bareFirst);
        std::printf("\n");
        if (!program.steps.empty())
            std::printf("%-42s longest time the window did not answer while the pointer was on the button: %.1f ms\n",
                        "", Median(program.steps));
    }
    return 0;
}
