/*
 * Turns the window's events into plays, help and saved settings, reaching the controls only
 * through their interfaces. A movie play and a save read the fields afresh, while State carries
 * the command line, the player's path and the dropped-subtitle mark between calls. FormCreate
 * fills the fields and keeps a picture of them, which SaveSettings compares with when a movie was
 * given. What the launcher reports later comes back through ProgramFailed, which can move Help on
 * to its next way.
 */
#include "core/MainWindow.h"

#include "core/Help.h"
#include "core/IniFile.h"
#include "core/MoviePlay.h"
#include "core/PlayerFailure.h"
#include "core/PlayerArgs.h"

namespace {

// Help is never silent: where no manual can be shown, the user learns where to read it.
#ifdef _WIN32
// A Windows player brings its manual along, beside itself.
const TMessage kNoManual{TMessageOwner::MainWindow, "kadrix",
                         "The mplayer manual cannot be shown: there is no man_page.html "
                         "in the folder of mplayer.exe, or no program opens it.",
                         TMessageIcon::None};
const TMessage kNoMpvManual{TMessageOwner::MainWindow, "kadrix",
                            "The mpv manual cannot be shown: there is no doc\\manual.pdf "
                            "in the folder of mpv.exe, or no program opens it.",
                            TMessageIcon::None};
#else
const TMessage kNoManual{TMessageOwner::MainWindow, "kadrix",
                         "The mplayer manual cannot be shown on this desktop.\n"
                         "Read it in a terminal with: man mplayer",
                         TMessageIcon::None};
const TMessage kNoMpvManual{TMessageOwner::MainWindow, "kadrix",
                            "The mpv manual cannot be shown on this desktop.\n"
                            "Read it in a terminal with: man mpv",
                            TMessageIcon::None};
#endif

// The switches become 1 or 0, as FormCreate tests for 1 when it restores them. Shown and the
// fields to save both come from here, so the two can be compared.
TRecentParameters FieldsOf(const TMainControls& controls)
{
    TRecentParameters fields;
    fields.Video = controls.Edit1.Text();
    fields.Subtitle = controls.Edit2.Text();
    fields.Extra = controls.Edit4.Text();
    fields.Url = controls.Edit5.Text();
    fields.Fullscreen = controls.CheckBox1.Checked() ? 1 : 0;
    fields.OnTop = controls.CheckBox2.Checked() ? 1 : 0;
    fields.Deinterlace = controls.CheckBox3.Checked() ? 1 : 0;
    return fields;
}

} // namespace

TMainWindow::TMainWindow(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
                         IMessageBoxes& messageBoxes, const TMainControls& controls, TWindowOwner owner)
    : State(state)
    , Launcher(launcher)
    , FileDialogs(fileDialogs)
    , MessageBoxes(messageBoxes)
    , Controls(controls)
    , Owner(owner)
{
    Controls.OpenDialog1.Filter =
        "supported files|*.avi;*.mpg;*.mpeg;*.mov;*.m2v;*.wmv;*.asf;*.rm;*.mkv;*.vob;*.avs|all files (*.*)|*.*";
    Controls.OpenDialog2.Filter = "subtitles (*.sub;*.txt;*.srt)|*.sub;*.txt;*.srt|all files (*.*)|*.*";
}

void TMainWindow::SetSettingsDialog(IModalDialog* dialog)
{
    // Kept as a bare pointer and not owned, so the dialog has to stand for as long as Settings can
    // be clicked.
    SettingsDialog = dialog;
}

void TMainWindow::PointLoadDialogs(const std::string& folder)
{
    Controls.OpenDialog1.InitialDir = folder;
    Controls.OpenDialog2.InitialDir = folder;
}

std::string StartedNotice(const std::string& playerPath, const std::string& commandLine, TPathStyle style)
{
    // For "/usr/bin/mplayer" the cut is at 8 and the name is "mplayer"; a path without a separator
    // is the name itself. On Windows the colon counts too, so "C:mpv.exe" gives "mpv.exe".
    const std::size_t cut = playerPath.find_last_of(style == TPathStyle::Windows ? "\\/:" : "/");
    const std::string name = cut == std::string::npos ? playerPath : playerPath.substr(cut + 1);
    return "Started " + name + ": " + commandLine;
}

void TMainWindow::FormCreate(const TEarlyStart& early)
{
    for (const TMessage& message : early.Messages)
        MessageBoxes.Show(message);

    PointLoadDialogs(State.MovieDir);

    const std::vector<std::string>& given = early.Given;
    if (!given.empty()) {
        Controls.Edit1.SetText(given[0]);
        if (given.size() >= 2)
            Controls.Edit2.SetText(given[1]);
        // The play is already done here, so its command line is only shown; Button3Click would
        // start a second player.
        if (early.Played) {
            Controls.Edit3.ShowCommandLine(State.CommandLine);
            Controls.Edit3.TellStarted(StartedNotice(State.PlayerPath, State.CommandLine));
        } else
            Button3Click();
    } else if (State.SaveRecent == 1) {
        const TRecentParameters& recent = early.Recent;
        Controls.Edit1.SetText(recent.Video);
        Controls.Edit2.SetText(recent.Subtitle);
        Controls.Edit4.SetText(recent.Extra);
        Controls.Edit5.SetText(recent.Url);
        Controls.CheckBox1.SetChecked(recent.Fullscreen == 1);
        Controls.CheckBox2.SetChecked(recent.OnTop == 1);
        Controls.CheckBox3.SetChecked(recent.Deinterlace == 1);
    }
    MovieGiven = !given.empty();
    Shown = FieldsOf(Controls);
}

void TMainWindow::FormDestroy()
{
    // Told while the window still stands, so that the box comes over it.
    if (const std::optional<TMessage> failed = SaveSettings())
        MessageBoxes.Show(*failed);
}

std::optional<TMessage> TMainWindow::SaveSettings()
{
    TRecentParameters recent = FieldsOf(Controls);
    // A film opened from the command line or a file manager names the video and its subtitle (or
    // none); the parameters, the URL and the switches it did not restore, and the user did not
    // touch, stay as remembered.
    if (State.Loaded && MovieGiven) {
        const TRecentParameters& remembered = State.Loaded->Recent;
        // With "-nosound" remembered and Extra empty at the start, an Extra still empty at the
        // save keeps "-nosound", while a typed "-vo x11" is saved as typed. Only values are
        // compared, so a field changed and then set back counts as untouched.
        const auto untouched = [](auto& now, const auto& shown, const auto& kept) {
            if (now == shown)
                now = kept;
        };
        untouched(recent.Extra, Shown.Extra, remembered.Extra);
        untouched(recent.Url, Shown.Url, remembered.Url);
        untouched(recent.Fullscreen, Shown.Fullscreen, remembered.Fullscreen);
        untouched(recent.OnTop, Shown.OnTop, remembered.OnTop);
        untouched(recent.Deinterlace, Shown.Deinterlace, remembered.Deinterlace);
    }
    return SaveIniFile(State, recent);
}

void TMainWindow::Button1Click()
{
    if (!FileDialogs.Execute(Controls.OpenDialog1, Owner))
        return;
    Controls.Edit1.SetText(Controls.OpenDialog1.FileName);
    // A whole file path will do, because the dialog opens in that file's folder; the subtitle is
    // then looked for beside the video just chosen.
    Controls.OpenDialog2.InitialDir = Controls.OpenDialog1.FileName;
}

void TMainWindow::Button2Click()
{
    if (FileDialogs.Execute(Controls.OpenDialog2, Owner))
        Controls.Edit2.SetText(Controls.OpenDialog2.FileName);
}

void TMainWindow::Button3Click()
{
    TMovieFields fields;
    fields.Video = Controls.Edit1.Text();
    fields.Subtitle = Controls.Edit2.Text();
    fields.Extra = Controls.Edit4.Text();
    fields.Fullscreen = Controls.CheckBox1.Checked();
    fields.OnTop = Controls.CheckBox2.Checked();
    fields.Deinterlace = Controls.CheckBox3.Checked();
    if (PlayMovie(State, fields, Launcher)) {
        Controls.Edit3.ShowCommandLine(State.CommandLine);
        Controls.Edit3.TellStarted(StartedNotice(State.PlayerPath, State.CommandLine));
    }
}

void TMainWindow::Button4Click()
{
    if (SettingsDialog)
        SettingsDialog->ShowModal();
}

void TMainWindow::Button5Click()
{
    // Each click starts a fresh list, so a failure left from an earlier click is ignored unless it
    // names the target now in front.
    HelpLeft = HelpWays(State.PlayerPath, Launcher);
    ShowNextHelp();
}

void TMainWindow::ShowNextHelp()
{
    if (HelpLeft.empty()) {
        MessageBoxes.Show(PlayerDialect(State.PlayerPath) == TPlayerDialect::Mpv ? kNoMpvManual : kNoManual);
        return;
    }
    // A copy: an opener that fails at once comes back here before this returns.
    const THelp help = HelpLeft.front();
    if (help.Kind == THelp::Document)
        Launcher.OpenDocument(help.Target);
    else
        Launcher.OpenLink(help.Target);
}

void TMainWindow::ProgramFailed(const TProgramFailure& failure)
{
    if (failure.What == TProgramFailure::Player) {
        MessageBoxes.Show(PlayerFailureMessage(failure));
        return;
    }
    // Only the way Help is on now goes on to the next; an earlier click's is over.
    if (!HelpLeft.empty() && HelpLeft.front().Target == failure.Target) {
        // Taken off before the next try, or the same way would be opened again. With two ways, the
        // first failure opens the second, and the second failure empties the list, which brings
        // the message box.
        HelpLeft.erase(HelpLeft.begin());
        ShowNextHelp();
    }
}

void TMainWindow::Button6Click()
{
    // Cleared before the check, so an empty URL leaves no earlier command line in State, though
    // the box still shows its old text.
    State.CommandLine.clear();
    const std::string url = Controls.Edit5.Text();
    if (url.empty())
        return;
    const TPlayerDialect dialect = PlayerDialect(State.PlayerPath);
    State.CommandLine = BuildUrlArgs(url, State.CacheSize, dialect);
    // Like movie Play, nothing is started without a player; the string still shows.
    const bool start = !State.PlayerPath.empty();
    if (start)
        Launcher.StartProgram(State.PlayerPath, State.CommandLine, BuildUrlArgv(url, State.CacheSize, dialect));
    Controls.Edit3.ShowCommandLine(State.CommandLine);
    if (start)
        Controls.Edit3.TellStarted(StartedNotice(State.PlayerPath, State.CommandLine));
}

void TMainWindow::EditKeyDown(TMainEdit edit, TKey key)
{
    if (key != TKey::Enter)
        return;
    if (edit == TMainEdit::Edit5)
        Button6Click();
    else
        Button3Click();
}

void TMainWindow::HandleDroppedFiles(const std::vector<std::string>& files)
{
    const std::size_t count = files.size();
    // More than two files cannot be a video and its subtitle, so nothing is guessed.
    if (count > 2)
        return;
    // When "b.srt" is dropped alone, Edit2 takes it and the mark is set; when "a.avi" then follows
    // alone, the mark keeps that subtitle, and the play clears the mark. The next lone video
    // empties Edit2. Two files together may come in either order; of two videos, the later one
    // stays in Edit1.
    for (const std::string& file : files) {
        if (IsSubtitleFile(file)) {
            Controls.Edit2.SetText(file);
            State.SubtitleDropped = true;
            // A lone subtitle waits for the video dropped after it.
            if (count == 1)
                return;
        } else {
            Controls.Edit1.SetText(file);
            // A lone video must not play with a subtitle left from an earlier film.
            if (count == 1 && !State.SubtitleDropped)
                Controls.Edit2.SetText("");
        }
    }
    Button3Click();
}

bool IsDrop(const std::vector<std::string>& files)
{
    // An empty list is refused too, because HandleDroppedFiles would go on to play whatever the
    // fields hold.
    return !files.empty() && files.size() <= 2;
}

bool IsSubtitleFile(const std::string& path)
{
    return path.ends_with(".srt") || path.ends_with(".sub") || path.ends_with(".txt");
}
