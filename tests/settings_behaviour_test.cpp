// The settings dialog's and the folder picker's behaviour over recording controls.
#include "core/SettingsDialog.h"
#include "tests/FakeControls.h"
#include "tests/SettingsDialogCases.h"
#include "tests/SpinRuleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only the address counts: the rig passes &gOwner as the owner, and the player dialog test expects
// that same pointer back from the fake file dialogs.
int gOwner;

// A dialog over fakes, as a front end builds it.
struct TSettingsRig {
    // The callback captures this and appends to Pointed, so a rig must stay where it was built; a
    // copy's dialog would still report to the first rig.
    TSettingsRig()
        : Dialog(State, FileDialogs, [this](const std::string& movieDir) { Pointed.push_back(movieDir); },
                 {Edit1, Edit2, SpinEdit1, CheckBox1, OpenDialog1}, &gOwner)
    {
    }

    TAppState State;
    TFakeFileDialogs FileDialogs;
    std::vector<std::string> Pointed;
    TFakeEditBox Edit1;
    TFakeEditBox Edit2;
    TFakeSpinEdit SpinEdit1{kCacheRange};
    TFakeCheckBox CheckBox1;
    TOpenDialog OpenDialog1;
    // Must stay the last member: members are built in declaration order, and Dialog's initialiser
    // is handed the state, the fakes and the OpenDialog1 above it.
    TSettingsDialog Dialog;
};

TEST(SettingsBehaviour, ActivationShowsTheSettingsAndOKStoresThemBack)
{
    for (const TSettingsShowCase& row : kSettingsShowCases) {
        SCOPED_TRACE(row.name);
        TSettingsRig rig;
        rig.State.PlayerPath = row.playerPath;
        rig.State.MovieDir = row.movieDir;
        rig.State.CacheSize = row.cacheSize;
        rig.State.SaveRecent = row.saveRecent;
        // The box starts at the opposite of the expected value, so the later check passes only if
        // FormActivate really sets it.
        rig.CheckBox1.Value = !row.checked;

        rig.Dialog.FormActivate();
        EXPECT_EQ(rig.Edit1.Value, row.playerPath);
        EXPECT_EQ(rig.Edit2.Value, row.movieDir);
        // The row holds the shown text and the stored number separately from the input, because a
        // value may change on its way through the field.
        EXPECT_EQ(rig.SpinEdit1.Text, row.cacheText);
        EXPECT_EQ(rig.CheckBox1.Value, row.checked);
        EXPECT_EQ(rig.OpenDialog1.InitialDir, row.playerPath);

        rig.Dialog.OKBtnClick();
        EXPECT_EQ(rig.State.PlayerPath, row.playerPath);
        EXPECT_EQ(rig.State.MovieDir, row.movieDir);
        EXPECT_EQ(rig.State.CacheSize, row.cacheStored);
        EXPECT_EQ(rig.State.SaveRecent, row.saveRecentStored);
        // Comparing the whole vector also checks the count: OK reports the folder once, and
        // FormActivate adds no call of its own.
        EXPECT_EQ(rig.Pointed, std::vector<std::string>{row.movieDir});
    }
}

TEST(SettingsBehaviour, OKStoresTheFieldsAsTheyStand)
{
    for (const TSettingsStoreCase& row : kSettingsStoreCases) {
        SCOPED_TRACE(row.name);
        TSettingsRig rig;
        // FormActivate loads these old paths into the fields before they are overwritten, so
        // storing what was loaded instead of what now stands there would fail.
        rig.State.PlayerPath = "/old/mplayer";
        rig.State.MovieDir = "/old/movies";
        rig.Dialog.FormActivate();
        rig.Edit1.Value = row.typedPlayer;
        rig.Edit2.Value = row.typedMovieDir;
        rig.SpinEdit1.Text = row.cacheText;
        rig.CheckBox1.Value = row.checked;

        rig.Dialog.OKBtnClick();
        EXPECT_EQ(rig.State.PlayerPath, row.typedPlayer);
        EXPECT_EQ(rig.State.MovieDir, row.typedMovieDir);
        EXPECT_EQ(rig.State.CacheSize, row.cacheStored);
        EXPECT_EQ(rig.State.SaveRecent, row.saveRecentStored);
        EXPECT_EQ(rig.Pointed, std::vector<std::string>{row.typedMovieDir});
    }
}

TEST(SettingsBehaviour, WithoutOKNothingIsStored)
{
    TSettingsRig rig;
    rig.State.PlayerPath = "/opt/mplayer";
    rig.State.CacheSize = 4000;
    rig.Dialog.FormActivate();
    rig.Edit1.Value = "/elsewhere";
    rig.SpinEdit1.Text = "50";
    // A second activation without OK plays the part of reopening the dialog: the edited path and
    // the 50 must give way to the state's path and 4000.
    rig.Dialog.FormActivate();
    EXPECT_EQ(rig.Edit1.Value, "/opt/mplayer");
    EXPECT_EQ(rig.SpinEdit1.Text, "4000");
    EXPECT_EQ(rig.State.PlayerPath, "/opt/mplayer");
    EXPECT_EQ(rig.State.CacheSize, 4000);
    EXPECT_TRUE(rig.Pointed.empty());
}

TEST(SettingsBehaviour, ThePlayerDialogFillsTheFieldOnlyWhenConfirmed)
{
    // The empty optional is a cancelled dialog. value_or turns it into a trace name here, and
    // below into the unchanged path that Edit1 must still show.
    for (const std::optional<std::string>& answer : {std::optional<std::string>(), std::optional<std::string>("/usr/bin/mplayer")}) {
        SCOPED_TRACE(answer.value_or("cancelled"));
        TSettingsRig rig;
        rig.State.PlayerPath = "/opt/mplayer/mplayer";
        rig.Dialog.FormActivate();
        rig.FileDialogs.Answer = answer;

        rig.Dialog.Button1Click();
        // Has to be an ASSERT, since the next lines index Asked[0].
        ASSERT_EQ(rig.FileDialogs.Asked.size(), 1u);
        EXPECT_EQ(rig.FileDialogs.Asked[0].InitialDir, "/opt/mplayer/mplayer");
        EXPECT_EQ(rig.FileDialogs.Asked[0].Filter, "executable (*.exe)|*.exe|all files (*.*)|*.*");
        EXPECT_EQ(rig.FileDialogs.Owners, std::vector<void*>{&gOwner});
        EXPECT_EQ(rig.Edit1.Value, answer.value_or("/opt/mplayer/mplayer"));
        // Only OK stores it.
        EXPECT_EQ(rig.State.PlayerPath, "/opt/mplayer/mplayer");
    }
}

TEST(SettingsBehaviour, TheSecondSelectShowsThePickerOnceItIsSet)
{
    TSettingsRig rig;
    TFakeModalDialog picker;
    // With no picker set, the click must simply do nothing. The same click after SetPicker shows
    // the picker once.
    rig.Dialog.Button2Click();
    EXPECT_EQ(picker.Shown, 0);
    rig.Dialog.SetPicker(&picker);
    rig.Dialog.Button2Click();
    EXPECT_EQ(picker.Shown, 1);
    EXPECT_TRUE(rig.FileDialogs.Asked.empty());
}

TEST(FolderPickerBehaviour, OKHandsTheChosenFolderOnOrEmptiesTheField)
{
    for (const TPickerCase& row : kPickerCases) {
        SCOPED_TRACE(row.name);
        TFakeEditBox movieFolder;
        movieFolder.Value = row.before;
        PickerOKBtnClick(row.selected, movieFolder);
        EXPECT_EQ(movieFolder.Value, row.after);
        // One write is expected whatever the row's outcome, so emptying the field counts as a
        // write just as filling it does.
        EXPECT_EQ(movieFolder.Sets.size(), 1u);
    }
}

} // namespace
