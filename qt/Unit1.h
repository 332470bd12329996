#pragma once

#include "core/AppState.h"
#include "core/Launcher.h"
#include "core/Startup.h"
#include "qt/FileDialog.h"
#include "qt/QtMessageBoxes.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QDragEnterEvent;
class QDropEvent;

// The main window's widgets. What the window does is written once, in TMainWindow
// (core/MainWindow.h), for both front ends; this class hands it the widgets and their events.
class Tmain final : public QWidget {
    Q_OBJECT

public:
    // Start-up began before there was a window, so that a movie given on the command line
    // need not wait for the toolkit.
    Tmain(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
          IWindowMessageBoxes& messageBoxes, const TEarlyStart& early, QWidget* parent = nullptr);
    // The whole start-up, for a window made without the first stage.
    Tmain(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
          IWindowMessageBoxes& messageBoxes, const std::string& executablePath,
          const std::vector<std::string>& arguments, QWidget* parent = nullptr);
    // Saves the settings with the fields as they stand.
    ~Tmain() override;

    // The settings dialog the Settings button shows; none until one is set.
    void SetSettingsDialog(QDialog* dialog);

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

    TOpenDialog OpenDialog1;
    TOpenDialog OpenDialog2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate(const TEarlyStart& early);
    void FormDestroy();

    IWindowMessageBoxes& MessageBoxes;
    struct TBehaviour;
    std::unique_ptr<TBehaviour> Behaviour;
};
