#include "Application.h"
#include "AppState.h"
#include "FileDialog.h"
#include "KadrixIcon.h"
#include "Launcher.h"
#include "QtMessageBoxes.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::vector<std::string> Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string ExecutablePath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

} // namespace

int main(int argc, char** argv)
{
    // The player starts before the toolkit is up: that is most of the time a user waits.
    TAppState state;
    TOsLauncher launcher;
    const std::vector<std::string> early = Arguments(argc, argv);
    const TEarlyStart start = StartBeforeWindows(state, ExecutablePath(), early, launcher,
                                                 ReadsTheSameWithoutToolkit(early));

    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kadrix"));
    QApplication::setApplicationVersion(QStringLiteral(KADRIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("kadrix"));
    QApplication::setWindowIcon(KadrixIcon());

    TQtFileDialogs fileDialogs;
    TQtMessageBoxes messageBoxes;
    Tmain main(state, launcher, fileDialogs, messageBoxes, start, Arguments(argc, argv));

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
