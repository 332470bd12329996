// Saves a picture of the main window: window_screenshot OUT.png [VIDEO [SUBTITLE]]
// Offscreen it paints the widgets itself; on a real X server it asks the server for the window.
// Given a video it fills the fields and shows the argument string a Play would use.
#include "Unit1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

struct TNoLauncher final : ILauncher {
    void ShellOpen(const std::string&, const std::string&) override {}
};
struct TNoFileDialogs final : IFileDialogs {
    bool Execute(TOpenDialog&, QWidget*) override { return false; }
};
struct TNoMessageBoxes final : IWindowMessageBoxes {
    void SetMainWindow(QWidget*) override {}
    void Show(const TMessage&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [VIDEO [SUBTITLE]]\n", argv[0]);
        return 2;
    }
    // A program folder of its own, so no real kadrix.ini is read or written.
    QTemporaryDir programDir;
    TAppState state;
    TNoLauncher launcher;
    TNoFileDialogs fileDialogs;
    TNoMessageBoxes messageBoxes;
    Tmain window(state, launcher, fileDialogs, messageBoxes,
                 QFile::encodeName(programDir.filePath(QStringLiteral("kadrix"))).toStdString(), {});
    if (argc > 2) {
        window.Edit1->setText(QFile::decodeName(argv[2]));
        if (argc > 3)
            window.Edit2->setText(QFile::decodeName(argv[3]));
        state.PlayerPath = "/usr/bin/mplayer";
        window.Button3Click();
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(200);

    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    const QPixmap picture = offscreen ? window.grab() : window.screen()->grabWindow(window.winId());
    return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
