#pragma once

#include "core/OpenDialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <set>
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
    // Makes the dialog, points it at its filter and folder, and gives it its window, one step
    // at each turn of the event loop, so that the pointer's own events are answered between.
    void Ready(const TOpenDialog& dialog, TWindowOwner owner) override;

private:
    QFileDialog& KeptFor(const TOpenDialog& dialog, QWidget* parent);
    void Prepare(QFileDialog& box, const TOpenDialog& dialog);

    std::map<const TOpenDialog*, QPointer<QFileDialog>> Kept;
    // The dialogs being readied; the steps still to come go with this.
    std::set<const TOpenDialog*> Readying;
    QObject Steps;
};

// Readies dialog with dialogs whenever the pointer enters button or the focus reaches it; owner
// is the window the click shows the dialog over.
void ReadyOnApproach(QWidget& button, IFileDialogs& dialogs, const TOpenDialog& dialog, QWidget* owner);
