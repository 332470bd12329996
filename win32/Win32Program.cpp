#include "win32/Win32Program.h"

#include "win32/Win32Window.h"

#include <utility>

TWin32ProgramWindows::TWin32ProgramWindows(TAppState& state, ILauncher& launcher, IFileDialogs& fileDialogs,
                                           TWin32MessageBoxes& messageBoxes, int show)
    : State(state)
    , Launcher(launcher)
    , FileDialogs(fileDialogs)
    , MessageBoxes(messageBoxes)
    , Show(show)
{
}

TMainWindow& TWin32ProgramWindows::MakeMainWindow(std::function<void()> close)
{
    Main.emplace(State, Launcher, FileDialogs, MessageBoxes);
    Main->OnClose = std::move(close);
    Main->OnSessionEnd = SessionEnd;
    MessageBoxes.MainWindow = Main->Handle();
    // Left at CW_USEDEFAULT the system picks the place, wine its top left corner.
    CentreOnScreen(Main->Handle());
    ShowWindow(Main->Handle(), Show);
    // Drawn before anything else is made or asked.
    UpdateWindow(Main->Handle());
    return Main->MainWindow();
}

void TWin32ProgramWindows::ShowMainWindow() {}

void TWin32ProgramWindows::WhenShown(std::function<void()> next)
{
    // UpdateWindow has drawn it already.
    next();
}

TProgramDialogs TWin32ProgramWindows::MakeDialogs(std::function<void(const std::string& movieDir)> pointMainDialogs)
{
    Settings.emplace(State, FileDialogs, std::move(pointMainDialogs), Main->Handle());
    // Its OK writes into the settings dialog's folder field.
    Picker.emplace(Settings->Edit2Box, Settings->Handle());
    return {Settings->SettingsDialog(), *Settings, *Picker};
}

void TWin32ProgramWindows::RunMessageLoop()
{
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        Main->Dispatch(message);
}
