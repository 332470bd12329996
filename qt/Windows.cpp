#include "qt/Windows.h"

#include "core/Launcher.h"
#include "core/Program.h"
#include "firststage/Display.h"
#include "qt/Application.h"
#include "qt/FileDialog.h"
#include "qt/KadrixIcon.h"
#include "qt/QtMessageBoxes.h"
#include "qt/QtProgram.h"

#include <QMetaObject>
#include <QSemaphore>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// An ELF note as the linker gathers notes: the sizes and type, then the name and the identifier,
// each padded to four bytes.
struct TBuildNote {
    std::uint32_t NameSize = sizeof kBuildNoteName;
    std::uint32_t DescriptionSize = sizeof KADRIX_BUILD_ID;
    std::uint32_t Type = kBuildNoteType;
    char Name[(sizeof kBuildNoteName + 3) / 4 * 4] = {};
    char Description[(sizeof KADRIX_BUILD_ID + 3) / 4 * 4] = {};
};

constexpr TBuildNote MakeBuildNote()
{
    TBuildNote note;
    std::copy_n(kBuildNoteName, sizeof kBuildNoteName, note.Name);
    std::copy_n(KADRIX_BUILD_ID, sizeof KADRIX_BUILD_ID, note.Description);
    return note;
}

// A section named .note is an ELF note, which the linker puts where the program finds it.
[[gnu::section(".note.kadrix"), gnu::used, gnu::aligned(4)]] constexpr TBuildNote kBuildNote = MakeBuildNote();

QtMessageHandler DefaultHandler = nullptr;
// While the loop runs: where the session ends behind the program's back, the settings are saved
// first.
TProgram* Running = nullptr;

// The toolkit ends the program itself when its display goes (a crashed or stopped X server, a
// logout that takes the compositor along), right after it says so, and runs nothing of ours on
// the way out: its message is the last moment the windows still stand. Only the main thread
// reads the windows: X says it there, Wayland in its event thread, which then waits for the
// main thread's save. Not for ever: a main thread that waits on the display itself never comes.
void OnRunningMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool displayGone = type == QtFatalMsg || message.startsWith(QLatin1String("The X11 connection broke"))
        || message.startsWith(QLatin1String("The Wayland connection"));
    QCoreApplication* app = QCoreApplication::instance();
    if (displayGone && Running && app) {
        if (QThread::currentThread() == app->thread()) {
            Running->End();
        } else {
            static QSemaphore saved;
            QMetaObject::invokeMethod(app, [] {
                if (Running)
                    Running->End();
                saved.release();
            }, Qt::QueuedConnection);
            saved.tryAcquire(1, 5000);
        }
    }
    DefaultHandler(type, context, message);
}

// Where the toolkit still cannot open its display (one that went away since the first stage
// looked), it ends the program with a fatal message; that becomes the first stage's own line and
// status 1, not a core dump.
void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplayMessage, stderr);
        _exit(1);
    }
    DefaultHandler(type, context, message);
}

// Any other end the toolkit or a library under it chooses with exit() (Xlib's own handler of a
// broken connection is one) still passes here while the windows stand.
void SaveAtExit()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (Running && app && QThread::currentThread() == app->thread())
        Running->End();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int KadrixRunWindows(TAppState& state, const TEarlyStart& start,
                                                                        char* programName)
{
    // Every argument is kadrix's own: "kadrix -reverse a.srt" plays the video "-reverse", so the
    // toolkit is given the program's name only (its own settings come from the environment).
    int toolkitArgc = 1;
    char* toolkitArgv[] = {programName, nullptr};
    DefaultHandler = qInstallMessageHandler(OnToolkitMessage);
    TApplication app(toolkitArgc, toolkitArgv);
    qInstallMessageHandler(DefaultHandler);
    QApplication::setApplicationName(QStringLiteral("kadrix"));
    QApplication::setApplicationVersion(QStringLiteral(KADRIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("kadrix"));
    QApplication::setWindowIcon(KadrixIcon());
    PrimeStyleImages();
    InstallToolkitTranslations(app);

    TOsLauncher launcher;
    TQtFileDialogs fileDialogs;
    TQtMessageBoxes messageBoxes;
    TQtProgramWindows windows(state, launcher, fileDialogs, messageBoxes);
    TProgram program(windows);
    // SIGTERM, SIGHUP and SIGINT are served in the loop, so that the save runs where the windows
    // live, even over a message box; then the program ends as the signal asks.
    QSocketNotifier endSignals(CatchEndSignals(), QSocketNotifier::Read);
    QObject::connect(&endSignals, &QSocketNotifier::activated, [&program] {
        if (const int signal = TakeEndSignal()) {
            program.End();
            EndBySignal(signal);
        }
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [&program](QSessionManager&) {
        program.SaveForSession();
    });
    Running = &program;
    qInstallMessageHandler(OnRunningMessage);
    static const bool atExit = std::atexit(SaveAtExit) == 0;
    (void)atExit;
    program.StartWindows(start);
    const int status = app.exec();
    // The loop can end without the window being closed (the toolkit quits); the settings are
    // saved then too, while the windows still stand.
    program.Close();
    qInstallMessageHandler(DefaultHandler);
    Running = nullptr;
    return status;
}
