#pragma once

#include "core/AppState.h"
#include "core/Controls.h"
#include "core/Help.h"
#include "core/Launcher.h"
#include "core/MessageBoxes.h"
#include "core/OpenDialog.h"
#include "core/PlayerArgs.h"
#include "core/Startup.h"

#include <optional>
#include <string>
#include <vector>

// Not an edit box: the command line is only ever shown, and each front end keeps a long one
// readable its own way.
class ICommandLineBox {
public:
    virtual ~ICommandLineBox() = default;
    virtual void ShowCommandLine(const std::string& text) = 0;
    // A player was started: told to a screen reader where the front end can, without moving the
    // focus, so that a user who cannot see the field hears what Play did.
    virtual void TellStarted(const std::string& notice) = 0;
};

// What is told when a player starts: its program's name and the argument string it was given.
std::string StartedNotice(const std::string& playerPath, const std::string& commandLine,
                          TPathStyle style = kNativePathStyle);

// The main window's controls, and its two file dialogs' records, which live with the window.
struct TMainControls {
    IEditBox& Edit1;
    IEditBox& Edit2;
    IEditBox& Edit4;
    IEditBox& Edit5;
    ICheckBox& CheckBox1;
    ICheckBox& CheckBox2;
    ICheckBox& CheckBox3;
    ICommandLineBox& Edit3;
    TOpenDialog& OpenDialog1;
    TOpenDialog& OpenDialog2;
};

// The edit boxes whose keys the window watches.
enum class TMainEdit { Edit1, Edit2, Edit4, Edit5 };
enum class TKey { Enter, Other };

// Written once over the control interfaces, so that both front ends act alike; each draws the
// window and calls these from its events.
class TMainWindow {
public:
    // owner is the window the file dialogs are shown over.
    TMainWindow(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
                IMessageBoxes& messageBoxes, const TMainControls& controls, TWindowOwner owner);

    // The dialog is made after the window, which does not wait for it; until then Settings
    // does nothing.
    void SetSettingsDialog(IModalDialog* dialog);
    // The movie folder is where both Load dialogs open, so each new one is handed on here.
    void PointLoadDialogs(const std::string& folder);

    // Reading the settings may have something to say before a video given can play; that waits
    // for the window, so that the message belongs to it, and the video plays after it.
    void FormCreate(const TEarlyStart& early);
    // Only at close, while the controls still stand: what is saved is the fields as the user
    // left them, not what was played last.
    void FormDestroy();
    // The save FormDestroy makes, at any time the controls stand, with what could not be kept
    // given back rather than shown: for an end that has no time or no screen for a box.
    std::optional<TMessage> SaveSettings();

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    // Enter plays: the URL in its own box, the movie in the others.
    void EditKeyDown(TMainEdit edit, TKey key);
    // Files dropped onto the window, in the order the drag lists them.
    void HandleDroppedFiles(const std::vector<std::string>& files);
    // What the launcher reported, in the window's thread: a player that came to nothing is
    // told of; an opener that failed on the manual makes Help go on to the next way.
    void ProgramFailed(const TProgramFailure& failure);

private:
    void ShowNextHelp();

    TAppState& State;
    ILauncher& Launcher;
    IFileDialogs& FileDialogs;
    IMessageBoxes& MessageBoxes;
    TMainControls Controls;
    TWindowOwner Owner;
    IModalDialog* SettingsDialog = nullptr;
    // The fields as the window came up, and whether the command line filled the movie's (and so
    // restored nothing): a field such a start left empty, and the user too, saves what was
    // remembered.
    TRecentParameters Shown;
    bool MovieGiven = false;
    // The ways to the manual the last Help has not yet tried, the one it is on first.
    std::vector<THelp> HelpLeft;
};

// More than two files cannot be a video and its subtitle, so such a drag is refused as it comes
// in, and the front end shows that it will not be taken.
bool IsDrop(const std::vector<std::string>& files);

// Only these exact extensions, in lower case, are subtitles; "a.SRT" is taken for a video. The
// extension runs from the last dot after the last separator to the end, so it is one of these
// exactly when the name ends in it, whatever counts as a separator: one after the dot would be
// part of the extension. So the rule is the same on Windows and POSIX.
bool IsSubtitleFile(const std::string& path);
