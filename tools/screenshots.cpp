// Saves a picture of each window, filled as a user would have it: screenshots OUT_FOLDER [POINTS]
// writes main.png, settings.png and setdir.png there, with the desktop's font at POINTS when
// given, as a desktop's theme would give it. Runs in a home folder of its own with a
// few movie folders, so nothing of the real user's shows or changes. Offscreen a picture is
// the window's own painting; on a display it is what the screen shows, with the window
// manager's frame, at whatever scale QT_SCALE_FACTOR asks for.
#include "core/Program.h"
#include "qt/QtProgram.h"
#include "qt/Unit1.h"
#include "qt/Unit2.h"
#include "qt/Unit3.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct TNoLauncher final : ILauncher {
    void StartProgram(const std::string&, const std::string&, const std::vector<std::string>&) override {}
    void OpenDocument(const std::string&) override {}
    void OpenLink(const std::string&) override {}
    bool DocumentExists(const std::string&) override { return false; }
    bool CanOpenLink(const std::string&) override { return false; }
};
struct TNoFileDialogs final : IFileDialogs {
    bool Execute(TOpenDialog&, TWindowOwner) override { return false; }
};
struct TNoMessageBoxes final : IWindowMessageBoxes {
    void SetMainWindow(QWidget*) override {}
    void Show(const TMessage&) override {}
};

// The window is hidden again, so the next one is pictured alone.
bool Save(QWidget& window, const QString& path)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QTest::qWait(100);
    QPixmap picture;
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        picture = window.grab();
    } else {
        // The window manager frames the window a moment after it is shown, and then paints it.
        if (!QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 2000))
            std::fprintf(stderr, "no window manager has framed %s\n", qPrintable(window.objectName()));
        QTest::qWait(300);
        const QRect frame = window.frameGeometry();
        picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    window.hide();
    return picture.save(path);
}

QModelIndex FindChild(QTreeView* tree, const QModelIndex& parent, const QString& name)
{
    for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
        const QModelIndex index = tree->model()->index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

// The picker reads a folder's level away from the window's thread, so its rows come a moment
// after it is opened.
QModelIndex Child(QTreeView* tree, const QModelIndex& parent, const QString& name)
{
    QModelIndex found;
    const bool came = QTest::qWaitFor([&] { return (found = FindChild(tree, parent, name)).isValid(); }, 5000);
    return came ? found : QModelIndex();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUT_FOLDER [POINTS]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // With the home folder changed, the X server's key must still be found.
    if (!std::getenv("XAUTHORITY") && std::getenv("HOME"))
        setenv("XAUTHORITY", (std::string(std::getenv("HOME")) + "/.Xauthority").c_str(), 1);
    // The picker shows the home folder by its name, so it has a user's name, not a temporary one.
    QTemporaryDir homes;
    const QDir home(homes.filePath(QStringLiteral("alex")));
    for (const char* folder : {"Desktop/Movies/Comedy", "Desktop/Movies/Documentaries", "Desktop/Movies/Westerns",
                               "Desktop/Series", "Desktop/Holiday 2026", "Desktop/Music", "Videos", ".config"})
        home.mkpath(QString::fromLatin1(folder));
    setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))).constData(), 1);
    double points = 0;
    if (argc == 3) {
        bool number = false;
        points = QString::fromLocal8Bit(argv[2]).toDouble(&number);
        if (!number || points <= 0) {
            std::fprintf(stderr, "not a font size: %s\n", argv[2]);
            return 2;
        }
    }
    QApplication app(argc, argv);
    if (points > 0) {
        QFont desktop = QApplication::font();
        desktop.setPointSizeF(points);
        QApplication::setFont(desktop);
    }

    // A program folder of its own, so the settings file read and written is a new one.
    QTemporaryDir programDir;
    TAppState state;
    TNoLauncher launcher;
    TNoFileDialogs fileDialogs;
    TNoMessageBoxes messageBoxes;
    TQtProgramWindows windows(state, launcher, fileDialogs, messageBoxes);
    TProgram program(windows);
    program.Start(state, QFile::encodeName(programDir.filePath(QStringLiteral("kadrix"))).toStdString(), {}, launcher);
    Tmain& main = *windows.Main();
    state.PlayerPath = "/usr/bin/mplayer";
    state.MovieDir = "/home/alex/Videos";
    state.CacheSize = 4000;
    state.SaveRecent = 1;
    main.Edit1->setText(QStringLiteral("/home/alex/Videos/The Long Road.avi"));
    main.Edit2->setText(QStringLiteral("/home/alex/Videos/The Long Road.srt"));
    main.Edit4->setText(QStringLiteral("-nofontconfig -aspect 16:9"));
    main.Edit5->setText(QStringLiteral("http://radio.example.org:8000/live"));
    main.CheckBox1->setChecked(true);
    main.Button3Click();
    if (!Save(main, out + QStringLiteral("/main.png")))
        return 1;

    Tsettings settings(state, fileDialogs, {}, &main);
    if (!Save(settings, out + QStringLiteral("/settings.png")))
        return 1;

    Tsetdir setdir(settings, &main);
    setdir.show();
    QTreeView* tree = setdir.ShellTreeView1;
    const QModelIndex movies = Child(tree, tree->currentIndex(), QStringLiteral("Movies"));
    tree->expand(movies);
    const QModelIndex comedy = Child(tree, movies, QStringLiteral("Comedy"));
    if (!comedy.isValid())
        return 1;
    tree->setCurrentIndex(comedy);
    if (!Save(setdir, out + QStringLiteral("/setdir.png")))
        return 1;
    return 0;
}
