/*
 * Turns a window layout's table of controls into placed Qt widgets at one scale factor.
 * SetUpWindow stores that factor on the window and later scaling reads it back from there, so it
 * has to run before controls are placed. PlaceControl gives each widget its object name, and
 * ControlWidget finds it again by that name, which is what FitCaptions and SetTabOrder work
 * through.
 */
#include "qt/FromLayout.h"

#include "qt/Accessible.h"
#include "qt/Caption.h"
#include "qt/Shortcuts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

constexpr char kFactorProperty[] = "kadrixLayoutFactor";

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

double DesktopLayoutFactor()
{
    const QFont font = QApplication::font();
    // A desktop may give its font in pixels; what it comes to in points is then Qt's to say.
    return LayoutFactor(font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF());
}

double LayoutFactorOf(const QWidget& widget)
{
    // window() climbs to the top-level widget, so a control must already have its parent when it
    // is scaled; otherwise it finds no property and gets 1.
    const QVariant factor = widget.window()->property(kFactorProperty);
    return factor.isValid() ? factor.toDouble() : 1;
}

int Scaled(const QWidget& widget, int pixels)
{
    // Rounds to the nearest pixel, halves away from zero: 10 pixels at 1.25 are 12.5 and become
    // 13.
    return static_cast<int>(std::lround(pixels * LayoutFactorOf(widget)));
}

void SetUpWindow(QWidget& window, const TWindowLayout& layout)
{
    InstallShortcutStyle();
    window.setObjectName(Text(layout.Name));
    window.setWindowTitle(Text(layout.Caption));
    // Stored before the size is set, because Scaled reads it back from the window.
    window.setProperty(kFactorProperty, DesktopLayoutFactor());
    window.setFixedSize(Scaled(window, layout.ClientWidth), Scaled(window, layout.ClientHeight));
}

void CentreOnScreen(QWidget& window)
{
    const QScreen* screen = window.parentWidget() ? window.parentWidget()->screen() : window.screen();
    QRect frame(QPoint(0, 0), window.frameGeometry().size());
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

QWidget* ControlWidget(QWidget& window, const TWindowLayout& layout, std::string_view name)
{
    const TControlLayout& control = layout.Control(name);
    // A nested control is reached through its parent, recursively; an empty Parent ends the climb
    // at the window. A parent that is not made yet gives null for everything inside it.
    QWidget* parent = *control.Parent ? ControlWidget(window, layout, control.Parent) : &window;
    return parent ? parent->findChild<QWidget*>(Text(control.Name), Qt::FindDirectChildrenOnly) : nullptr;
}

void PlaceControl(QWidget& widget, const TControlLayout& control)
{
    widget.setObjectName(Text(control.Name));
    if (*control.AccessibleName)
        widget.setAccessibleName(Text(control.AccessibleName));
    const TPlace place = ScaledPlace(control.Place, LayoutFactorOf(widget));
    const QString caption = QString::fromStdString(ShortcutCaption(control));
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        label->setText(caption);
        label->move(place.Left, place.Top);
        label->adjustSize();
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(&widget))
        group->setTitle(caption);
    else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        edit->setText(Text(control.Caption));
        edit->installEventFilter(&UnusedAltKeys());
        // Qt runs the filter installed last first, so this one sees an event before UnusedAltKeys
        // does.
        edit->installEventFilter(&FocusBeforeSelection());
    }
    widget.setGeometry(place.Left, place.Top, place.Width, place.Height);
}

void FitCaptions(QWidget& window, const TWindowLayout& layout)
{
    for (const TControlLayout& control : layout.Controls) {
        if (control.Kind != TControlKind::Label)
            continue;
        auto* label = qobject_cast<QLabel*>(ControlWidget(window, layout, control.Name));
        QWidget& field = *ControlWidget(window, layout, control.LabelFor);
        // The field is called by its label's caption.
        label->setBuddy(&field);
        FitCaption(*label, field);
        AlignCaption(*label, field);
    }
}

void SetTabOrder(QWidget& window, const TWindowLayout& layout)
{
    QWidget* previous = nullptr;
    for (const char* name : layout.TabOrder) {
        QWidget* widget = ControlWidget(window, layout, name);
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        // Moves on only past controls that exist: with A, B and C listed and B not made, A is
        // linked straight to C.
        previous = widget;
    }
}
