#pragma once

#include "qt/FileDialog.h"
#include "qt/Unit1.h"
#include "qt/Unit2.h"
#include "qt/Unit3.h"

// The settings dialog and its movie folder picker, made hidden over the main window and wired
// to it: Settings shows the dialog, its second Select the picker, and its OK points the main
// window's Load dialogs at the movie folder it stored.
struct TDialogs {
    TDialogs(TAppState& state, IFileDialogs& fileDialogs, Tmain& main);
    ~TDialogs();
    TDialogs(const TDialogs&) = delete;
    TDialogs& operator=(const TDialogs&) = delete;

    Tsettings settings;
    Tsetdir setdir;

private:
    Tmain& Main;
};
