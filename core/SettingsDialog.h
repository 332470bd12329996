#pragma once

#include "core/AppState.h"
#include "core/Controls.h"
#include "core/OpenDialog.h"

#include <functional>
#include <optional>
#include <string>

// The settings dialog's controls, and its player dialog's record, which lives with the window.
struct TSettingsControls {
    IEditBox& Edit1;
    IEditBox& Edit2;
    ISpinEdit& SpinEdit1;
    ICheckBox& CheckBox1;
    TOpenDialog& OpenDialog1;
};

// What the settings dialog does: shows copies of the four persisted settings and stores them
// on OK; a front end draws it and calls these from its events.
class TSettingsDialog {
public:
    // pointMainDialogs gives the main window's video and subtitle dialogs a new starting
    // folder; owner is the window the player dialog is shown over.
    TSettingsDialog(TAppState& state, IFileDialogs& fileDialogs,
                    std::function<void(const std::string& movieDir)> pointMainDialogs,
                    const TSettingsControls& controls, TWindowOwner owner);

    // The movie folder picker the second Select button shows; none until one is set.
    void SetPicker(IModalDialog* picker);

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void OKBtnClick();

private:
    TAppState& State;
    IFileDialogs& FileDialogs;
    std::function<void(const std::string&)> PointMainDialogs;
    TSettingsControls Controls;
    TWindowOwner Owner;
    IModalDialog* Picker = nullptr;
};

// The picker's OK: the chosen folder goes to the movie folder field, and no choice empties it.
void PickerOKBtnClick(const std::optional<std::string>& selected, IEditBox& movieFolder);
