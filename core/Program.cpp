/*
 * Takes one front end's windows from start-up to the last save. Main stays null until StartWindows
 * sets it, and Closed lets either Close or End run, once; before the one or after the other, a
 * save request does nothing.
 */
#include "core/Program.h"

#include <cstdio>
#include <optional>

TProgram::TProgram(IProgramWindows& windows) : Windows(windows) {}

void TProgram::Start(TAppState& state, const std::string& executablePath, const std::vector<std::string>& arguments,
                     ILauncher& launcher)
{
    StartWindows(StartBeforeWindows(state, executablePath, arguments, launcher, true));
}

void TProgram::StartWindows(const TEarlyStart& early)
{
    // The callback keeps this, so the TProgram must outlive the window's use of it.
    Main = &Windows.MakeMainWindow([this] { Close(); });
    Main->FormCreate(early);
    Windows.ShowMainWindow();
    Windows.WhenShown([this] { MakeDialogs(); });
}

void TProgram::MakeDialogs()
{
    TMainWindow& main = *Main;
    const TProgramDialogs dialogs =
        Windows.MakeDialogs([&main](const std::string& movieDir) { main.PointLoadDialogs(movieDir); });
    dialogs.Settings.SetPicker(&dialogs.Picker);
    main.SetSettingsDialog(&dialogs.SettingsWindow);
}

void TProgram::Close()
{
    if (!Main || Closed)
        return;
    // Set before FormDestroy, so that a close arriving while it runs returns at the check above.
    Closed = true;
    Main->FormDestroy();
}

namespace {

void Print(const std::optional<TMessage>& message)
{
    if (message)
        std::fprintf(stderr, "kadrix: %s\n", message->Text.c_str());
}

} // namespace

void TProgram::End()
{
    if (!Main || Closed)
        return;
    Closed = true;
    Print(Main->SaveSettings());
}

void TProgram::SaveForSession()
{
    // Closed stays false, so a later Close or End still does its work.
    if (Main && !Closed)
        Print(Main->SaveSettings());
}
