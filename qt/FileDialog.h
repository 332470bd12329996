#pragma once

#include "core/OpenDialog.h"

#include <QPointer>
#include <QString>

#include <map>
#include <string>

class QFileDialog;
class QWidget;

// The bytes of a chosen path. Qt decodes file names as UTF-8, with U+FFFD for bytes that are
// not; for a component holding one, its folder is read as bytes and the one entry that decodes
// to it is taken. Without exactly one, the text's own bytes stand.
std::string PathBytes(const QString& path);

// Qt's own file dialogs, one for each TOpenDialog, made when it is first used, and
// kept: making one takes tens of milliseconds and thousands of file look-ups, showing it again
// a few milliseconds. A kept dialog belongs to the window it was made for and goes with it.
class TQtFileDialogs final : public IFileDialogs {
public:
    ~TQtFileDialogs() override;
    // owner is the QWidget the dialog is shown over, or none.
    bool Execute(TOpenDialog& dialog, TWindowOwner owner) override;

private:
    QFileDialog& KeptFor(const TOpenDialog& dialog, QWidget* parent);

    std::map<const TOpenDialog*, QPointer<QFileDialog>> Kept;
};
