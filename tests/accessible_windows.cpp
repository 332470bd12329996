// The program's three windows, all shown at once for a reader on the accessibility bus. Runs
// until it is ended.
#include "tests/WindowTestKit.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TAppState initial;
    TProgramRig rig({}, std::nullopt, initial);
    // After the loop's first round, which makes the dialogs.
    QTimer::singleShot(0, [&] {
        rig.Windows.Settings()->show();
        rig.Windows.Picker()->show();
    });
    return app.exec();
}
