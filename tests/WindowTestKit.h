#pragma once

// Recording stand-ins for what the main window asks of the world, and a window built on them.
#include "qt/Bytes.h"
#include "qt/Unit1.h"
#include "tests/FakeControls.h"
#include "tests/RecordingLauncher.h"
#include "tests/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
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

// A main window whose program folder is a fresh temporary one, with recording services; given
// an ini text, kadrix.ini holds it beside the program (portable use) before the window reads
// it, and the state starts as given. Without one, the settings go to a temporary config folder.
struct TWindowRig {
    explicit TWindowRig(const std::vector<std::string>& arguments = {},
                        const std::optional<std::string>& ini = std::nullopt, const TAppState& initial = {})
        : ExecutablePath(QFile::encodeName(ProgramDir.filePath(QStringLiteral("kadrix"))).toStdString()),
          State(initial)
    {
        if (ini) {
            QFile file(ProgramDir.filePath(QStringLiteral("kadrix.ini")));
            if (file.open(QIODevice::WriteOnly))
                file.write(ini->data(), static_cast<qint64>(ini->size()));
        }
        Window = std::make_unique<Tmain>(State, Launcher, FileDialogs, MessageBoxes, ExecutablePath, arguments);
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
    std::unique_ptr<Tmain> Window;
};
