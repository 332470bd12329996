#pragma once

// Recording stand-ins for what the main window asks of the world, and a window built on them.
#include "core/Program.h"
#include "qt/Bytes.h"
#include "qt/QtProgram.h"
#include "qt/Unit1.h"
#include "tests/FakeControls.h"
#include "tests/RecordingLauncher.h"
#include "tests/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using TAnsweringFileDialogs = TFakeFileDialogs;

struct TRecordingMessageBoxes final : IWindowMessageBoxes {
    void SetMainWindow(QWidget* window) override { MainWindow = window; }
    void Show(const TMessage& message) override
    {
        Shown.push_back(message);
        MainWindowVisible.push_back(MainWindow && MainWindow->isVisible());
    }
    QWidget* MainWindow = nullptr;
    std::vector<TMessage> Shown;
    std::vector<bool> MainWindowVisible;
};

// While it lives, the user's config folder is a fresh temporary one.
struct TConfigHome {
    TConfigHome() { setenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.path()).constData(), 1); }
    ~TConfigHome() { unsetenv("XDG_CONFIG_HOME"); }
    QTemporaryDir Dir;
};

// The program's windows with the loop's first round left out: the main window alone, made and
// shown as the program does, with no dialogs among its children for a window test to trip over.
class TLoneMainWindow final : public IProgramWindows {
public:
    TLoneMainWindow(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
                    IWindowMessageBoxes& messageBoxes)
        : Windows(state, launcher, fileDialogs, messageBoxes)
    {
    }
    TMainWindow& MakeMainWindow(std::function<void()> close) override { return Windows.MakeMainWindow(close); }
    void ShowMainWindow() override { Windows.ShowMainWindow(); }
    void WhenShown(std::function<void()>) override {}
    TProgramDialogs MakeDialogs(std::function<void(const std::string&)> pointMainDialogs) override
    {
        return Windows.MakeDialogs(pointMainDialogs);
    }
    Tmain* Main() const { return Windows.Main(); }

private:
    TQtProgramWindows Windows;
};

// The program started with recording services in a fresh temporary program folder; given an ini
// text, kadrix.ini holds it beside the program (portable use) before start-up reads it, and the
// state starts as given. Without one, the settings go to a temporary config folder. Window is
// the main window; closing it is the program's close.
template <class TWindows>
struct TProgramRigOf {
    explicit TProgramRigOf(const std::vector<std::string>& arguments = {},
                           const std::optional<std::string>& ini = std::nullopt, const TAppState& initial = {})
        : ExecutablePath(QFile::encodeName(ProgramDir.filePath(QStringLiteral("kadrix"))).toStdString()),
          State(initial)
    {
        if (ini) {
            QFile file(ProgramDir.filePath(QStringLiteral("kadrix.ini")));
            if (file.open(QIODevice::WriteOnly))
                file.write(ini->data(), static_cast<qint64>(ini->size()));
        }
        Program.Start(State, ExecutablePath, arguments, Launcher);
        Window = Windows.Main();
    }

    std::string IniPath() const
    {
        return QFile::encodeName(ProgramDir.filePath(QStringLiteral("kadrix.ini"))).toStdString();
    }

    TConfigHome ConfigHome;
    QTemporaryDir ProgramDir;
    std::string ExecutablePath;
    TAppState State;
    TRecordingLauncher Launcher;
    TAnsweringFileDialogs FileDialogs;
    TRecordingMessageBoxes MessageBoxes;
    TWindows Windows{State, Launcher, FileDialogs, MessageBoxes};
    TProgram Program{Windows};
    Tmain* Window = nullptr;
};

// A main window as the program starts it, alone.
using TWindowRig = TProgramRigOf<TLoneMainWindow>;
// All of the program's windows; the dialogs come in the loop's first round.
using TProgramRig = TProgramRigOf<TQtProgramWindows>;
