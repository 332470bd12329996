#include "Application.h"
#include "AppState.h"
#include "Display.h"
#include "FileDialog.h"
#include "KadrixIcon.h"
#include "Launcher.h"
#include "QtMessageBoxes.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* kNoDisplay = "kadrix: no display could be opened (is DISPLAY set?)\n";

std::string ExecutablePath()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

QtMessageHandler DefaultHandler = nullptr;

// Where the toolkit still cannot open its display (a Wayland session it has no plugin for), it
// ends the program with a fatal message; that becomes the same one line and status 1, not a
// core dump.
void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        _exit(1);
    }
    DefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!DisplayAvailable()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }

    // The player starts before the toolkit is up: that is most of the time a user waits.
    TAppState state;
    TOsLauncher launcher;
    const TEarlyStart start = StartBeforeWindows(state, ExecutablePath(), arguments, launcher, true);

    // Every argument is kadrix's own: "kadrix -reverse a.srt" plays the video "-reverse", so the
    // toolkit is given the program's name only (its own settings come from the environment).
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    DefaultHandler = qInstallMessageHandler(OnToolkitMessage);
    TApplication app(toolkitArgc, toolkitArgv);
    qInstallMessageHandler(DefaultHandler);
    QApplication::setApplicationName(QStringLiteral("kadrix"));
    QApplication::setApplicationVersion(QStringLiteral(KADRIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("kadrix"));
    QApplication::setWindowIcon(KadrixIcon());

    TQtFileDialogs fileDialogs;
    TQtMessageBoxes messageBoxes;
    Tmain main(state, launcher, fileDialogs, messageBoxes, start);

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
