/*
 * Copies the settings from the state into the controls on activation and back on OK, so edits in
 * between leave the state untouched. The two Select buttons store nothing themselves: a chosen
 * player goes only to its field, and the picker runs on its own.
 */
#include "core/SettingsDialog.h"

#include <utility>

TSettingsDialog::TSettingsDialog(TAppState& state, IFileDialogs& fileDialogs,
                                 std::function<void(const std::string& movieDir)> pointMainDialogs,
                                 const TSettingsControls& controls, TWindowOwner owner)
    : State(state)
    , FileDialogs(fileDialogs)
    , PointMainDialogs(std::move(pointMainDialogs))
    , Controls(controls)
    , Owner(owner)
{
    Controls.OpenDialog1.Filter = "executable (*.exe)|*.exe|all files (*.*)|*.*";
}

void TSettingsDialog::SetPicker(IModalDialog* picker)
{
    Picker = picker;
}

void TSettingsDialog::FormActivate()
{
    Controls.Edit1.SetText(State.PlayerPath);
    Controls.Edit2.SetText(State.MovieDir);
    Controls.OpenDialog1.InitialDir = State.PlayerPath;
    Controls.SpinEdit1.SetValue(State.CacheSize);
    // Only 1 ticks the box; any other stored number shows unticked, and OK then writes 0.
    Controls.CheckBox1.SetChecked(State.SaveRecent == 1);
}

void TSettingsDialog::Button1Click()
{
    if (FileDialogs.Execute(Controls.OpenDialog1, Owner))
        Controls.Edit1.SetText(Controls.OpenDialog1.FileName);
}

void TSettingsDialog::Button2Click()
{
    // Without a picker set, the click does nothing.
    if (Picker)
        Picker->ShowModal();
}

void TSettingsDialog::OKBtnClick()
{
    State.PlayerPath = Controls.Edit1.Text();
    State.MovieDir = Controls.Edit2.Text();
    // Runs after MovieDir is stored, so the main dialogs get the new folder; calling an empty
    // std::function would throw.
    if (PointMainDialogs)
        PointMainDialogs(State.MovieDir);
    State.CacheSize = Controls.SpinEdit1.Value();
    State.SaveRecent = Controls.CheckBox1.Checked() ? 1 : 0;
}

void PickerOKBtnClick(const std::optional<std::string>& selected, IEditBox& movieFolder)
{
    movieFolder.SetText(selected.value_or(std::string()));
}
