/*
 * Hands the main window the settings dialog once both dialogs exist, and takes it back in the
 * destructor body, before either dialog is destroyed.
 */
#include "qt/Dialogs.h"

TDialogs::TDialogs(TAppState& state, IFileDialogs& fileDialogs, Tmain& main)
    : settings(state, fileDialogs,
               [&main](const std::string& movieDir) {
                   main.OpenDialog1.InitialDir = movieDir;
                   main.OpenDialog2.InitialDir = movieDir;
               },
               &main)
    , setdir(settings, &main)
    , Main(main)
{
    Main.SetSettingsDialog(&settings);
    settings.SetPicker(&setdir);
}

TDialogs::~TDialogs()
{
    Main.SetSettingsDialog(nullptr);
}
