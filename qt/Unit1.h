#pragma once

#include "core/AppState.h"
#include "core/Launcher.h"
#include "core/MessageBoxes.h"
#include "qt/FileDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractNativeEventFilter;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QShowEvent;
class TAnnouncer;
class TMainWindow;

// The main window's widgets. What the window does is written once, in TMainWindow
// (core/MainWindow.h), for both front ends; this class hands it the widgets and their events.
class Tmain final : public QWidget {
    Q_OBJECT

public:
    Tmain(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs, IMessageBoxes& messageBoxes,
          QWidget* parent = nullptr);
    ~Tmain() override;

    // What the window does, as the program's start and close reach it.
    TMainWindow& MainWindow();
    // Run when the user closes the window, while it still stands: the program saves there.
    std::function<void()> OnClose;

    // Files dropped onto the window, in the order the drag lists them.
    void HandleDroppedFiles(const std::vector<std::string>& files);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

    QFrame* Panel2;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* Button2;
    QLabel* Label3;
    QLineEdit* Edit4;
    QPushButton* Button5;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QFrame* Panel1;
    QPushButton* Button3;
    QGroupBox* GroupBox2;
    QLineEdit* Edit5;
    QPushButton* Button6;
    QLineEdit* Edit3;
    QPushButton* Button4;
    // Tells a screen reader that a Play started the player.
    TAnnouncer* Announcer;

    TOpenDialog OpenDialog1;
    TOpenDialog OpenDialog2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct TBehaviour;
    std::unique_ptr<TBehaviour> Behaviour;
    // Watches for the window's going from the display behind the toolkit's back.
    std::unique_ptr<QAbstractNativeEventFilter> WindowGone;
    ILauncher& Launcher;
    bool ShownBefore = false;
};
