#pragma once

#include <string>

// The window a dialog belongs to, as the front end that made it knows it (a QWidget*, an HWND):
// the behaviour only hands it on, so it stays the same for every toolkit.
struct TWindowOwner {
    TWindowOwner(void* window = nullptr) : Window(window) {}
    void* Window;
};

// A file-open dialog's settings and its last result, kept between uses.
struct TOpenDialog {
    // "desc|pat;pat|desc|pat", as the captions are written.
    std::string Filter;
    // Starting location; when it names a file the dialog opens in that file's folder.
    std::string InitialDir;
    // The file confirmed at the last use; pre-fills the name box next time.
    std::string FileName;
    // 1-based, the pair chosen last.
    int FilterIndex = 1;
};

// Runs file dialogs. The program shows real ones; tests answer them.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // True only when the user confirms; then dialog.FileName holds the chosen full path.
    virtual bool Execute(TOpenDialog& dialog, TWindowOwner owner) = 0;
    // The user has come near what opens dialog (the pointer on its button, or the focus): where
    // a dialog takes long to make, it can be made now, so that the click finds it ready. It
    // changes nothing Execute then shows. Nothing is made ahead by default.
    virtual void Ready(const TOpenDialog& dialog, TWindowOwner owner)
    {
        static_cast<void>(dialog);
        static_cast<void>(owner);
    }
};
