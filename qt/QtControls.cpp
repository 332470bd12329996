/*
 * Passes calls on the core's control interfaces to Qt widgets, which hold the values themselves.
 */
#include "qt/QtControls.h"

#include "qt/Bytes.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

std::string TQtEditBox::Text() const
{
    return ToBytes(Edit->text());
}

void TQtEditBox::SetText(const std::string& text)
{
    Edit->setText(FromBytes(text));
    // setText leaves the cursor at the end, scrolling a long value's start away.
    if (Show == ShowStart)
        Edit->setCursorPosition(0);
}

bool TQtCheckBox::Checked() const
{
    return Box->checkState() == Qt::Checked;
}

void TQtCheckBox::SetChecked(bool checked)
{
    Box->setChecked(checked);
}

void TQtModalDialog::ShowModal()
{
    // exec() blocks until the dialog closes.
    if (Dialog)
        Dialog->exec();
}
