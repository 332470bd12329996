#pragma once

#include <QPointer>
#include <QString>

#include <map>
#include <string>

class QFileDialog;
class QWidget;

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
    virtual bool Execute(TOpenDialog& dialog, QWidget* parent) = 0;
};

// The bytes of a chosen path. Qt decodes file names as UTF-8, with U+FFFD for bytes that are
// not; for a component holding one, its folder is read as bytes and the one entry that decodes
// to it is taken. Without exactly one, the text's own bytes stand.
std::string PathBytes(const QString& path);

// Qt's own file dialogs, one for each TOpenDialog, made at its first use and kept: making one
// takes tens of milliseconds and thousands of file look-ups, showing it again a few
// milliseconds. A kept dialog belongs to the window it was made for and goes with it.
class TQtFileDialogs final : public IFileDialogs {
public:
    ~TQtFileDialogs() override;
    bool Execute(TOpenDialog& dialog, QWidget* parent) override;

private:
    QFileDialog& KeptFor(const TOpenDialog& dialog, QWidget* parent);

    std::map<const TOpenDialog*, QPointer<QFileDialog>> Kept;
};
