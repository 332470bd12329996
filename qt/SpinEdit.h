#pragma once

#include "core/Controls.h"
#include "core/SpinRules.h"

#include <QWidget>

#include <cstdint>

class QLineEdit;
class QString;
class QToolButton;

// A numeric edit with up and down arrows. Unlike a QSpinBox it reads its text unclamped, so a
// value typed and confirmed with Enter is taken as it stands. As in a QSpinBox, the field itself
// holds the focus and hands keys to the edit box inside: a screen reader follows the focused
// object, and that is the one with the name, the number and the range.
class TSpinEdit final : public QWidget, public ISpinEdit {
    Q_OBJECT

public:
    TSpinEdit(TSpinRange range, std::int32_t increment, QWidget* parent = nullptr);

    // The text as an integer, not clamped; text that is no integer reads as the minimum.
    std::int32_t Value() const override;
    // Clamped to the range and shown in plain decimal.
    void SetValue(std::int32_t value) override;

    QString Text() const;
    QLineEdit* Edit() const { return LineEdit; }
    QToolButton* UpButton() const { return Up; }
    QToolButton* DownButton() const { return Down; }

    const TSpinRange Range;
    const std::int32_t Increment;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void Step(std::int64_t delta);
    // Through the key filter to the edit box.
    bool Forward(QEvent* event);

    QLineEdit* LineEdit;
    QToolButton* Up;
    QToolButton* Down;
};
