#include "qt/Accessible.h"

#include "qt/SpinEdit.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QString>

namespace {

// The cache size field as one spin button, as a QSpinBox is: its number is what OK would store,
// read unclamped, and its text is the edit box's. It holds the focus itself, so it is what a
// reader names and whose new number it says; the edit box and the arrows inside are not shown
// apart, as the field's text and value do what they do.
class TAccessibleSpinEdit final : public QAccessibleWidget,
                                  public QAccessibleValueInterface,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface {
public:
    explicit TAccessibleSpinEdit(TSpinEdit* spin) : QAccessibleWidget(spin, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? Spin()->Text() : QAccessibleWidget::text(type);
    }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QVariant currentValue() const override { return Spin()->Value(); }
    // As the arrows set it: brought into range.
    void setCurrentValue(const QVariant& value) override { Spin()->SetValue(value.toInt()); }
    QVariant maximumValue() const override { return Spin()->Range.Max; }
    QVariant minimumValue() const override { return Spin()->Range.Min; }
    QVariant minimumStepSize() const override { return Spin()->Increment; }

    void selection(int index, int* start, int* end) const override { Text()->selection(index, start, end); }
    int selectionCount() const override { return Text()->selectionCount(); }
    void addSelection(int start, int end) override { Text()->addSelection(start, end); }
    void removeSelection(int index) override { Text()->removeSelection(index); }
    void setSelection(int index, int start, int end) override { Text()->setSelection(index, start, end); }
    int cursorPosition() const override { return Text()->cursorPosition(); }
    void setCursorPosition(int position) override { Text()->setCursorPosition(position); }
    QString text(int start, int end) const override { return Text()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Text()->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Text()->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        return Text()->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return Text()->characterCount(); }
    QRect characterRect(int offset) const override { return Text()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override { return Text()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override { Text()->scrollToSubstring(start, end); }
    QString attributes(int offset, int* start, int* end) const override { return Text()->attributes(offset, start, end); }

    void deleteText(int start, int end) override { Edit()->editableTextInterface()->deleteText(start, end); }
    void insertText(int offset, const QString& text) override { Edit()->editableTextInterface()->insertText(offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        Edit()->editableTextInterface()->replaceText(start, end, text);
    }

private:
    TSpinEdit* Spin() const { return static_cast<TSpinEdit*>(widget()); }
    QAccessibleInterface* Edit() const { return QAccessible::queryAccessibleInterface(Spin()->Edit()); }
    QAccessibleTextInterface* Text() const { return Edit()->textInterface(); }
};

// A frame that only groups what is drawn on it. Unnamed, it is left out of what a reader says of
// where the focus is; Qt would otherwise call it after the group box it sits in, and the group
// would be heard twice.
class TAccessiblePane final : public QAccessibleWidget {
public:
    explicit TAccessiblePane(QWidget* frame) : QAccessibleWidget(frame, QAccessible::Pane) {}

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(type);
    }
};

class TFocusBeforeSelection final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && event->type() == QEvent::FocusIn && SelectsOnFocus(static_cast<QFocusEvent*>(event)->reason())) {
            QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(edit, &plain);
            SelectWhenTold(*edit);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1StringView("TAnnouncer"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    if (className == QLatin1StringView("TSpinEdit"))
        return new TAccessibleSpinEdit(static_cast<TSpinEdit*>(widget));
    // A plain top-level widget is a "filler" to the tools; the main window is a window.
    if (className == QLatin1StringView("Tmain"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    // A bare frame reads as a window frame, which a screen reader takes for the window whose
    // title it says; the panels and the bevel only group what is drawn on them.
    if (className == QLatin1StringView("QFrame") && object->metaObject() == &QFrame::staticMetaObject)
        return new TAccessiblePane(widget);
    return nullptr;
}

} // namespace

void InstallAccessibleWidgets()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

QObject& FocusBeforeSelection()
{
    static TFocusBeforeSelection filter;
    return filter;
}

bool SelectsOnFocus(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

void SelectWhenTold(QLineEdit& edit)
{
    // As the field would have: all of it, unless a part is selected already.
    QMetaObject::invokeMethod(
        &edit,
        [field = &edit] {
            // A dialog tells its first field of the focus before its window is active, when the
            // field has no focus to show yet: the window's own focus is what counts.
            const QWidget* focus = field->window()->focusWidget();
            if (focus && (focus == field || focus == field->focusProxy()) && !field->hasSelectedText())
                field->selectAll();
        },
        Qt::QueuedConnection);
}

TAnnouncer::TAnnouncer(QWidget* parent) : QWidget(parent)
{
    InstallAccessibleWidgets();
    setObjectName(QStringLiteral("Announcer"));
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TAnnouncer::Announce(const QString& text)
{
    // A reader says a notification as it comes to show; one already up is made to come again.
    hide();
    setAccessibleName(text);
    show();
}
