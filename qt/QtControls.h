#pragma once

#include "core/Controls.h"

class QCheckBox;
class QDialog;
class QLineEdit;

// A QLineEdit seen through IEditBox, its text as bytes (see Bytes.h).
class TQtEditBox final : public IEditBox {
public:
    enum TShow { ShowEnd, ShowStart };
    // ShowStart: a value set later is shown from its first character.
    explicit TQtEditBox(QLineEdit* edit, TShow show = ShowEnd) : Edit(edit), Show(show) {}
    std::string Text() const override;
    void SetText(const std::string& text) override;

private:
    QLineEdit* Edit;
    TShow Show;
};

class TQtCheckBox final : public ICheckBox {
public:
    explicit TQtCheckBox(QCheckBox* box) : Box(box) {}
    bool Checked() const override;
    void SetChecked(bool checked) override;

private:
    QCheckBox* Box;
};

// The dialog a button shows; none shows until one is set.
struct TQtModalDialog final : IModalDialog {
    void ShowModal() override;
    QDialog* Dialog = nullptr;
};
