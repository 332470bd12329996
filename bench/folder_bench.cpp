// How the Load dialog and the movie folder picker fare as folders grow, beside the bare Qt
// programs doing the same: a QFileDialog of Qt's own on the same folder, and a QTreeView over
// Qt's folder model (QFileSystemModel, folders only) for the picker. For each: the time until
// the window is drawn, until rows of the folder are drawn, until the list is complete, the
// longest time the window's thread answered nothing (a timer due every millisecond, the
// largest gap between its ticks), and the process's peak resident size. Every run is a new
// process; the programs alternate so that drift hits all alike.
// Usage: folder_bench [RUNS [WORD]]   (WORD: only the cases whose caption holds it; offscreen unless $DISPLAY or QT_QPA_PLATFORM says)
#include "core/AppState.h"
#include "qt/FileDialog.h"
#include "qt/Unit2.h"
#include "qt/Unit3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

class TNoFileDialogs final : public IFileDialogs {
public:
    bool Execute(TOpenDialog&, TWindowOwner) override { return false; }
};

// One run's figures, in milliseconds from the start of what is measured.
struct TFigures {
    double Drawn = -1;
    double RowsDrawn = -1;
    double Complete = -1;
    double Freeze = 0;
};

// Watches one window from a start: its first paint, the first paint of a view showing rows,
// the list reaching its length, and the gaps between the ticks of a timer due every
// millisecond. Done a while after the list is complete, so that work left after it counts.
class TWatch final : public QObject {
public:
    TWatch(std::function<QWidget*()> window, std::function<QAbstractItemView*()> view, std::function<int()> rows,
           int expected)
        : Window(std::move(window)), View(std::move(view)), Rows(std::move(rows)), Expected(expected)
    {
        qApp->installEventFilter(this);
        Tick.setTimerType(Qt::PreciseTimer);
        Tick.setInterval(1);
        connect(&Tick, &QTimer::timeout, this, [this] { Ticked(); });
    }

    void Start()
    {
        Clock.start();
        Last = 0;
        Tick.start();
    }

    TFigures Figures;
    std::function<void()> Done;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !Clock.isValid())
            return false;
        const double now = Ms();
        if (Figures.Drawn < 0 && object == Window())
            Figures.Drawn = now;
        QAbstractItemView* view = View();
        if (Figures.RowsDrawn < 0 && view && object == view->viewport() && Rows() > 0)
            Figures.RowsDrawn = now;
        return false;
    }

private:
    double Ms() const { return static_cast<double>(Clock.nsecsElapsed()) / 1e6; }

    void Ticked()
    {
        const double now = Ms();
        Figures.Freeze = std::max(Figures.Freeze, now - Last);
        Last = now;
        if (Figures.Complete < 0 && Rows() >= Expected)
            Figures.Complete = now;
        if ((Figures.Complete >= 0 && now > Figures.Complete + 300) || now > 20000) {
            Tick.stop();
            if (Done)
                Done();
        }
    }

    std::function<QWidget*()> Window;
    std::function<QAbstractItemView*()> View;
    std::function<int()> Rows;
    int Expected;
    QElapsedTimer Clock;
    QTimer Tick;
    double Last = 0;
};

int RowsUnder(const QAbstractItemView* view)
{
    return view ? view->model()->rowCount(view->rootIndex()) : 0;
}

QTreeView* DetailsOf(QWidget* box)
{
    return box ? box->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
}

QModelIndex ChildNamed(const QAbstractItemModel& model, const QModelIndex& parent, const QString& name)
{
    for (int row = 0; row < model.rowCount(parent); ++row)
        if (model.index(row, 0, parent).data().toString() == name)
            return model.index(row, 0, parent);
    return {};
}

const char* const kVideoFilter =
    "supported files|*.avi;*.mpg;*.mpeg;*.mov;*.m2v;*.wmv;*.asf;*.rm;*.mkv;*.vob;*.avs|all files (*.*)|*.*";

// One process, one case; writes its figures and peak memory to out.
int Child(const std::string& which, const fs::path& folder, int expected, const fs::path& out)
{
    int argc = 1;
    char name[] = "folder_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    if (!QTest::qWaitForWindowExposed(&owner))
        return 1;
    QTest::qWait(200);

    TFigures figures;
    const auto modal = [] { return QApplication::activeModalWidget(); };
    if (which == "kadrix-load" || which == "bare-load") {
        TWatch watch(modal, [&] { return DetailsOf(modal()); }, [&] { return RowsUnder(DetailsOf(modal())); }, expected);
        watch.Done = [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->reject();
        };
        watch.Start();
        if (which == "kadrix-load") {
            TQtFileDialogs dialogs;
            TOpenDialog dialog;
            dialog.Filter = kVideoFilter;
            dialog.FilterIndex = 1;
            dialog.InitialDir = folder.string();
            dialogs.Execute(dialog, &owner);
        } else {
            QFileDialog box(&owner);
            box.setOption(QFileDialog::DontUseNativeDialog);
            box.setFileMode(QFileDialog::AnyFile);
            box.setNameFilters({QStringLiteral("supported files (*.avi *.mpg *.mpeg *.mov *.m2v *.wmv *.asf *.rm "
                                               "*.mkv *.vob *.avs)"),
                                QStringLiteral("all files (*)")});
            box.setDirectory(QString::fromStdString(folder.string()));
            box.exec();
        }
        figures = watch.Figures;
    } else if (which == "kadrix-open" || which == "bare-open" || which == "kadrix-home" || which == "bare-home") {
        // The picker opens a folder of the desktop, or is shown over a home that holds the
        // folders (and no desktop folder, so that home is its top node).
        const bool open = which.ends_with("-open");
        const QString top = QString::fromStdString(folder.string()) + (open ? QStringLiteral("/Desktop") : QString());
        qputenv("HOME", QFile::encodeName(QString::fromStdString(folder.string())));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString((folder / ".config").string())));
        QWidget* window = nullptr;
        QTreeView* tree = nullptr;
        QModelIndex counted;
        std::unique_ptr<QWidget> shown;
        TAppState state;
        TNoFileDialogs fileDialogs;
        std::unique_ptr<Tsettings> settings;
        QFileSystemModel* model = nullptr;
        const auto makeWindow = [&] {
            if (which.starts_with("kadrix")) {
                settings = std::make_unique<Tsettings>(state, fileDialogs, [](const std::string&) {});
                auto picker = std::make_unique<Tsetdir>(*settings);
                window = picker.get();
                shown = std::move(picker);
            } else {
                shown = std::make_unique<QWidget>();
                shown->resize(305, 294);
                window = shown.get();
                model = new QFileSystemModel(window);
                model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
                model->setRootPath(top);
                tree = new QTreeView(window);
                tree->setGeometry(8, 8, 289, 240);
                tree->setModel(model);
                tree->setHeaderHidden(true);
                for (int column = 1; column < model->columnCount(); ++column)
                    tree->hideColumn(column);
                tree->setRootIndex(model->index(top));
            }
        };
        const auto treeOf = [&]() -> QTreeView* {
            if (tree)
                return tree;
            return window ? window->findChild<QTreeView*>(QStringLiteral("ShellTreeView1")) : nullptr;
        };
        // kadrix's tree has the top folder as its one node; Qt's view shows the folder's rows.
        const auto topIndex = [&]() -> QModelIndex {
            if (model)
                return model->index(top);
            QTreeView* view = treeOf();
            return view ? view->model()->index(0, 0, view->rootIndex()) : QModelIndex();
        };
        // Rows of the folder measured: the opened one, or the top node.
        const auto rows = [&] {
            QTreeView* view = treeOf();
            return view && counted.isValid() ? view->model()->rowCount(counted) : 0;
        };
        TWatch watch([&] { return window; }, [&]() -> QAbstractItemView* { return treeOf(); }, rows, expected);
        bool done = false;
        watch.Done = [&] { done = true; };
        if (open) {
            makeWindow();
            window->show();
            if (!QTest::qWaitForWindowExposed(window))
                return 1;
            const QString big = QStringLiteral("big");
            if (!QTest::qWaitFor([&] { return ChildNamed(*treeOf()->model(), topIndex(), big).isValid(); }, 10000))
                return 1;
            QTest::qWait(300);
            counted = ChildNamed(*treeOf()->model(), topIndex(), big);
            watch.Start();
            treeOf()->expand(counted);
            // The window is there already: drawn means the opened folder's rows drawn.
        } else {
            watch.Start();
            makeWindow();
            window->show();
            counted = topIndex();
        }
        if (!QTest::qWaitFor([&] { return done; }, 30000))
            return 1;
        figures = watch.Figures;
        if (open)
            figures.Drawn = figures.RowsDrawn;
    } else {
        return 2;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::ofstream(out) << figures.Drawn << ' ' << figures.RowsDrawn << ' ' << figures.Complete << ' ' << figures.Freeze
                       << ' ' << usage.ru_maxrss << '\n';
    return figures.Complete >= 0 && figures.Drawn >= 0 ? 0 : 1;
}

// A time in WIDTH characters and " ms", or a dash where it never came (rows drawn where the
// folder has none).
std::string MsText(double value, int width)
{
    char text[32];
    if (value < 0)
        std::snprintf(text, sizeof text, "%*s   ", width, "-");
    else
        std::snprintf(text, sizeof text, "%*.1f ms", width, value);
    return text;
}

std::string Ratio(double a, double b)
{
    char text[32];
    if (a < 0 || b <= 0)
        return "-";
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

struct TRun {
    TFigures Figures;
    double PeakKiB = 0;
    bool Ok = false;
};

TRun Run(const char* self, const std::string& which, const fs::path& folder, int expected, const fs::path& dir)
{
    const fs::path out = dir / "figures";
    fs::remove(out);
    // Each run starts from no Qt settings, as a first start does: a file dialog first lists the
    // folder Qt's settings name as the last one visited, which the run before would have set.
    fs::remove_all(dir / "config");
    const std::string expectedText = std::to_string(expected), folderText = folder.string(), outText = out.string();
    std::vector<char*> args = {const_cast<char*>(self), const_cast<char*>("--child"), const_cast<char*>(which.c_str()),
                               const_cast<char*>(folderText.c_str()), const_cast<char*>(expectedText.c_str()),
                               const_cast<char*>(outText.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    TRun run;
    if (spawned != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out);
    run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0
        && static_cast<bool>(in >> run.Figures.Drawn >> run.Figures.RowsDrawn >> run.Figures.Complete
                             >> run.Figures.Freeze >> run.PeakKiB);
    return run;
}

void MakeFiles(const fs::path& folder, int count, int notUtf8)
{
    fs::create_directories(folder);
    for (int i = 0; i < count - notUtf8; ++i)
        std::ofstream(folder / ("film " + std::to_string(i) + ".avi"));
    for (int i = 0; i < notUtf8; ++i)
        std::ofstream(folder / ("caf\xE9 " + std::to_string(i) + ".avi"));
}

void MakeFolders(const fs::path& folder, int count)
{
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i)
        fs::create_directory(folder / ("folder " + std::to_string(i)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--child")
        return Child(argv[2], argv[3], std::atoi(argv[4]), argv[5]);

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    char pattern[] = "/tmp/kadrix-folder-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path dir = pattern;
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

    struct TCase {
        std::string caption;
        std::string kadrix, bare;
        fs::path folder;
        int kadrixRows, bareRows;
        std::vector<TRun> kadrixRuns, bareRuns;
    };
    std::vector<TCase> cases;
    // Ten names in each folder are not UTF-8: kadrix lists them, Qt's dialog does not.
    for (const int files : {1000, 10000, 100000}) {
        const fs::path folder = dir / ("files" + std::to_string(files));
        MakeFiles(folder, files, 10);
        cases.push_back({"Load, " + std::to_string(files) + " files", "kadrix-load", "bare-load", folder, files,
                         files - 10, {}, {}});
    }
    for (const int folders : {1000, 10000}) {
        const fs::path home = dir / ("open" + std::to_string(folders));
        MakeFolders(home / "Desktop" / "big", folders);
        cases.push_back({"picker, a folder of " + std::to_string(folders) + " opened", "kadrix-open", "bare-open",
                         home, folders, folders, {}, {}});
    }
    for (const int folders : {0, 10000}) {
        const fs::path home = dir / ("home" + std::to_string(folders));
        MakeFolders(home, folders);
        // kadrix's top node holds the root after home's folders; Qt's model has home's alone.
        cases.push_back({"picker shown, home of " + std::to_string(folders) + " folders", "kadrix-home", "bare-home",
                         home, folders + 1, folders, {}, {}});
    }

    if (argc > 2)
        std::erase_if(cases, [word = std::string(argv[2])](const TCase& c) { return c.caption.find(word) == std::string::npos; });
    const char* self = "/proc/self/exe";
    for (int i = 0; i < runs; ++i) {
        for (TCase& c : cases) {
            for (const bool kadrix : {true, false}) {
                const TRun run = Run(self, kadrix ? c.kadrix : c.bare, c.folder, kadrix ? c.kadrixRows : c.bareRows, dir);
                if (!run.Ok) {
                    std::fprintf(stderr, "a run of %s (%s) failed; its log:\n", kadrix ? c.kadrix.c_str() : c.bare.c_str(),
                                 c.caption.c_str());
                    std::ifstream log(dir / "log");
                    for (std::string line; std::getline(log, line);)
                        std::fprintf(stderr, "%s\n", line.c_str());
                    fs::remove_all(dir);
                    return 1;
                }
                (kadrix ? c.kadrixRuns : c.bareRuns).push_back(run);
            }
        }
    }
    fs::remove_all(dir);

    std::printf("platform %s; medians over %d runs, each a new process, kadrix and the bare program alternating\n",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData(), runs);
    std::printf("bare: Qt's QFileDialog on the same folder; for the picker a QTreeView over QFileSystemModel\n");
    std::printf("%-40s %-7s %10s %12s %13s %12s %10s\n", "", "", "drawn", "rows drawn", "list complete",
                "longest freeze", "peak KiB");
    const auto figure = [](const std::vector<TRun>& runs, double TFigures::*field) {
        std::vector<double> values;
        for (const TRun& run : runs)
            values.push_back(run.Figures.*field);
        return Median(values);
    };
    const auto peak = [](const std::vector<TRun>& runs) {
        std::vector<double> values;
        for (const TRun& run : runs)
            values.push_back(run.PeakKiB);
        return Median(values);
    };
    for (const TCase& c : cases) {
        const double kd = figure(c.kadrixRuns, &TFigures::Drawn), bd = figure(c.bareRuns, &TFigures::Drawn);
        const double kr = figure(c.kadrixRuns, &TFigures::RowsDrawn), br = figure(c.bareRuns, &TFigures::RowsDrawn);
        const double kc = figure(c.kadrixRuns, &TFigures::Complete), bc = figure(c.bareRuns, &TFigures::Complete);
        const double kf = figure(c.kadrixRuns, &TFigures::Freeze), bf = figure(c.bareRuns, &TFigures::Freeze);
        const double km = peak(c.kadrixRuns), bm = peak(c.bareRuns);
        std::printf("%-40s %-7s %s %s %s %s %10.0f\n", c.caption.c_str(), "kadrix", MsText(kd, 7).c_str(), MsText(kr, 9).c_str(),
                    MsText(kc, 10).c_str(), MsText(kf, 11).c_str(), km);
        std::printf("%-40s %-7s %s %s %s %s %10.0f\n", "", "bare", MsText(bd, 7).c_str(), MsText(br, 9).c_str(), MsText(bc, 10).c_str(),
                    MsText(bf, 11).c_str(), bm);
        std::printf("%-40s %-7s %10s %12s %13s %14s %10s\n", "", "ratio", Ratio(kd, bd).c_str(), Ratio(kr, br).c_str(),
                    Ratio(kc, bc).c_str(), Ratio(kf, bf).c_str(), Ratio(km, bm).c_str());
    }
    return 0;
}
