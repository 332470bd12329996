#pragma once

#include "core/AppState.h"
#include "core/SettingsDialog.h"
#include "qt/FileDialog.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TSpinEdit;
class Tsetdir;
struct TWindowLayout;

// Caption, fixed client size, no minimise or maximise, and the 8 pt font both dialogs are laid
// out for.
void SetUpFixedDialog(QDialog& dialog, const TWindowLayout& layout);
// A push button that takes the focus when clicked and takes Enter itself while focused.
QPushButton* MakeDialogButton(QDialog& dialog, const TWindowLayout& layout, const char* name);

// The settings dialog: edits copies of the four persisted settings and stores them on OK.
class Tsettings final : public QDialog {
    Q_OBJECT

public:
    // pointMainDialogs gives the main window's video and subtitle dialogs a new starting folder.
    Tsettings(TAppState& state, IFileDialogs& fileDialogs,
              std::function<void(const std::string& movieDir)> pointMainDialogs,
              QWidget* parent = nullptr);
    ~Tsettings() override;

    // What the dialog does, as the program wires it.
    TSettingsDialog& SettingsDialog();

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void OKBtnClick();

    QFrame* Bevel1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* Button2;
    QLabel* Label3;
    TSpinEdit* SpinEdit1;
    QCheckBox* CheckBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    TOpenDialog OpenDialog1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TBehaviour;
    std::unique_ptr<TBehaviour> Behaviour;
    bool ShownBefore = false;
};
