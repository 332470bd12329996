#include "Application.h"
#include "AppState.h"
#include "FileDialog.h"
#include "Launcher.h"
#include "QtMessageBoxes.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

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

    // Declared after main, both dialogs are gone before main saves the settings at exit.
    Tsettings settings(state, fileDialogs, [&main](const std::string& movieDir) {
        main.OpenDialog1.InitialDir = movieDir;
        main.OpenDialog2.InitialDir = movieDir;
    }, &main);
    main.SetSettingsDialog(&settings);
    Tsetdir setdir(settings, &main);
    settings.SetPicker(&setdir);

    main.show();
    return app.exec();
}
