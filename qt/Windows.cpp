#include "qt/Windows.h"

#include "core/Launcher.h"
#include "core/Program.h"
#include "firststage/Display.h"
#include "qt/Application.h"
#include "qt/FileDialog.h"
#include "qt/KadrixIcon.h"
#include "qt/QtMessageBoxes.h"
#include "qt/QtProgram.h"

#include <algorithm>
#include <cstdio>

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
    program.StartWindows(start);
    const int status = app.exec();
    // The loop can end without the window being closed (the toolkit quits); the settings are
    // saved then too, while the windows still stand.
    program.Close();
    return status;
}
