#include "Application.h"
#include "AppState.h"
#include "FileDialog.h"
#include "Launcher.h"
#include "QtMessageBoxes.h"
#include "Unit1.h"

#include <QFile>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kadrix"));
    QApplication::setApplicationVersion(QStringLiteral(KADRIX_VERSION));

    // Qt has taken its own options out of argv by now; what is left is video and subtitle.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '\0')
            arguments.emplace_back(argv[i]);

    TAppState state;
    TOsLauncher launcher;
    TQtFileDialogs fileDialogs;
    TQtMessageBoxes messageBoxes;
    Tmain main(state, launcher, fileDialogs, messageBoxes,
               QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(), arguments);

    // Here the settings dialog is created, hidden, and handed to main.SetSettingsDialog; then the
    // movie folder picker. Declared after main, both are gone before main saves the settings.

    main.show();
    return app.exec();
}
