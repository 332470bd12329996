#include "qt/SpinEdit.h"

#include "qt/Accessible.h"
#include "qt/Bytes.h"
#include "qt/FromLayout.h"
#include "qt/Shortcuts.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr int ButtonWidth = 16;

// The edit box inside, handed the field's events straight: sent the usual way, an event it
// ignores would climb back to the field and round again.
class TSpinText final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool Handle(QEvent* event) { return QLineEdit::event(event); }
};

} // namespace

TSpinEdit::TSpinEdit(TSpinRange range, std::int32_t increment, QWidget* parent)
    : QWidget(parent)
    , Range(range)
    , Increment(increment)
    , LineEdit(new TSpinText(this))
    , Up(new QToolButton(this))
    , Down(new QToolButton(this))
{
    InstallAccessibleWidgets();
    LineEdit->installEventFilter(this);
    // The edit box shows the focus (its cursor, its selection) while the field holds it.
    LineEdit->setFocusProxy(this);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression, false);

    for (QToolButton* button : {Up, Down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kSpinRepeatDelayMs);
        button->setAutoRepeatInterval(kSpinRepeatIntervalMs);
    }
    Up->setArrowType(Qt::UpArrow);
    Down->setArrowType(Qt::DownArrow);
    // pressed() fires at once and again with every repeat, but not at the release, so a
    // click steps once and a held arrow keeps stepping until let go.
    connect(Up, &QToolButton::pressed, this, [this] { LineEdit->setFocus(Qt::MouseFocusReason); Step(Increment); });
    connect(Down, &QToolButton::pressed, this, [this] { LineEdit->setFocus(Qt::MouseFocusReason); Step(-std::int64_t{Increment}); });

    // Typed, stepped or set, a new text is a new number to a screen reader, when one is there.
    connect(LineEdit, &QLineEdit::textChanged, this, [this] {
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent event(this, Value());
        QAccessible::updateAccessibility(&event);
    });

    SetValue(Range.Min);
}

std::int32_t TSpinEdit::Value() const
{
    return ReadSpinValue(ToBytes(Text()), Range.Min);
}

void TSpinEdit::SetValue(std::int32_t value)
{
    LineEdit->setText(FromBytes(SpinText(value, Range)));
}

QString TSpinEdit::Text() const
{
    return LineEdit->text();
}

void TSpinEdit::Step(std::int64_t delta)
{
    SetValue(StepSpin(Value(), delta, Range));
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != LineEdit)
        return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            Step(key->key() == Qt::Key_Up ? Increment : -std::int64_t{Increment});
            return true;
        }
        if (IsUnusedAltKey(*key)) {
            QApplication::beep();
            return true;
        }
        // Only typed characters are filtered; shortcuts such as paste pass, and so does
        // whatever they insert.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const QString typed = key->text();
        if (!shortcut && !typed.isEmpty()
            && !IsSpinKeyAccepted(typed.toStdU16String(), QLocale().decimalPoint().toStdU16String())) {
            QApplication::beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Switching to another program or opening the edit's own menu leaves the text alone;
        // moving to another control of the window brings a number back into range.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (const std::optional<std::string> text = SpinFocusOutText(ToBytes(Text()), Range))
                LineEdit->setText(FromBytes(*text));
        }
    }
    return false;
}

bool TSpinEdit::event(QEvent* event)
{
    // The edit box's own keys (Ctrl+A, Ctrl+V, Home) go before the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && Forward(event) && event->isAccepted())
        return true;
    return QWidget::event(event);
}

bool TSpinEdit::Forward(QEvent* event)
{
    if (eventFilter(LineEdit, event))
        return true;
    return static_cast<TSpinText*>(LineEdit)->Handle(event);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    // The edit box ignores what it does not take (Enter, Escape), and the dialog gets those.
    Forward(event);
}

void TSpinEdit::keyReleaseEvent(QKeyEvent* event)
{
    Forward(event);
}

void TSpinEdit::focusInEvent(QFocusEvent* event)
{
    if (SelectsOnFocus(event->reason())) {
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        Forward(&plain);
        SelectWhenTold(*LineEdit);
    } else {
        Forward(event);
    }
    QWidget::focusInEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    Forward(event);
    QWidget::focusOutEvent(event);
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event)
{
    Forward(event);
}

QVariant TSpinEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return LineEdit->inputMethodQuery(query);
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int editWidth = std::max(0, width() - Scaled(*this, ButtonWidth));
    const int upHeight = height() / 2;
    LineEdit->setGeometry(0, 0, editWidth, height());
    Up->setGeometry(editWidth, 0, width() - editWidth, upHeight);
    Down->setGeometry(editWidth, upHeight, width() - editWidth, height() - upHeight);
}
