#include "qt/SpinEdit.h"

#include "qt/Bytes.h"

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
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 100;

bool IsAcceptedKeyText(const QString& text)
{
    if (text == QLocale().decimalPoint())
        return true;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u < 32 || u == 127;
    });
}

} // namespace

TSpinEdit::TSpinEdit(std::int32_t minValue, std::int32_t maxValue, std::int32_t increment,
                     QWidget* parent)
    : QWidget(parent)
    , MinValue(minValue)
    , MaxValue(maxValue)
    , Increment(increment)
    , LineEdit(new QLineEdit(this))
    , Up(new QToolButton(this))
    , Down(new QToolButton(this))
{
    LineEdit->installEventFilter(this);
    setFocusProxy(LineEdit);
    setFocusPolicy(LineEdit->focusPolicy());

    for (QToolButton* button : {Up, Down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(RepeatDelayMs);
        button->setAutoRepeatInterval(RepeatIntervalMs);
    }
    Up->setArrowType(Qt::UpArrow);
    Down->setArrowType(Qt::DownArrow);
    // pressed() fires at once and again with every repeat, but not at the release, so a
    // click steps once and a held arrow keeps stepping until let go.
    connect(Up, &QToolButton::pressed, this, [this] { LineEdit->setFocus(Qt::MouseFocusReason); Step(Increment); });
    connect(Down, &QToolButton::pressed, this, [this] { LineEdit->setFocus(Qt::MouseFocusReason); Step(-std::int64_t{Increment}); });

    SetValue(MinValue);
}

std::int32_t TSpinEdit::Value() const
{
    return ReadSpinValue(ToBytes(Text()), MinValue);
}

void TSpinEdit::SetValue(std::int32_t value)
{
    LineEdit->setText(FromBytes(SpinText(value, Range())));
}

QString TSpinEdit::Text() const
{
    return LineEdit->text();
}

void TSpinEdit::Step(std::int64_t delta)
{
    SetValue(StepSpin(Value(), delta, Range()));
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
        // Only typed characters are filtered; shortcuts such as paste pass, and so does
        // whatever they insert.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!shortcut && !key->text().isEmpty() && !IsAcceptedKeyText(key->text())) {
            QApplication::beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Switching to another program or opening the edit's own menu leaves the text alone;
        // moving to another control of the window brings a number back into range.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (const std::optional<std::string> text = SpinFocusOutText(ToBytes(Text()), Range()))
                LineEdit->setText(FromBytes(*text));
        }
    }
    return false;
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int editWidth = std::max(0, width() - ButtonWidth);
    const int upHeight = height() / 2;
    LineEdit->setGeometry(0, 0, editWidth, height());
    Up->setGeometry(editWidth, 0, width() - editWidth, upHeight);
    Down->setGeometry(editWidth, upHeight, width() - editWidth, height() - upHeight);
}
