// The program's three windows, all shown at once for a reader on the accessibility bus. Runs
// until its standard input ends, so that it ends with whoever started it and leaves nothing
// behind. A line on its input names a window (its layout name) to bring to the front and give
// the keyboard, as a user's click on it would.
#include "tests/WindowTestKit.h"

#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Started as the program starts, with recording services and settings of its own.
    TProgramRig rig;
    // After the loop's first round, which makes the dialogs.
    QTimer::singleShot(0, [&] {
        rig.Windows.Settings()->show();
        rig.Windows.Picker()->show();
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray line;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0) {
            app.quit();
            return;
        }
        if (byte != '\n') {
            line += byte;
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == QLatin1String(line)) {
                window->raise();
                window->activateWindow();
            }
        line.clear();
    });
    return app.exec();
}
