// The program's three windows, all shown at once for a reader on the accessibility bus. Runs
// until its standard input ends, so that it ends with whoever started it and leaves nothing
// behind.
#include "tests/WindowTestKit.h"

#include <QApplication>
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
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}
