#pragma once

// A Qt window against the layout it is built from. The layout itself is checked against the
// described windows in layout_test, so the numbers are not written again here.
#include "core/Layout.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline QRect Rect(const TPlace& place)
{
    return QRect(place.Left, place.Top, place.Width, place.Height);
}

// The window's client area at the factor its layout is drawn at.
inline QSize ClientSize(const TWindowLayout& layout, double factor = 1)
{
    const TPlace client = ScaledPlace({0, 0, layout.ClientWidth, layout.ClientHeight}, factor);
    return QSize(client.Width, client.Height);
}

// The class each kind of control is made as.
inline const char* ClassOf(TControlKind kind)
{
    switch (kind) {
    case TControlKind::Panel:
    case TControlKind::Bevel:
        return "QFrame";
    case TControlKind::GroupBox:
        return "QGroupBox";
    case TControlKind::Label:
        return "QLabel";
    case TControlKind::Edit:
        return "QLineEdit";
    case TControlKind::Button:
        return "QPushButton";
    case TControlKind::CheckBox:
        return "QCheckBox";
    case TControlKind::SpinEdit:
        return "TSpinEdit";
    case TControlKind::TreeView:
        return "QTreeView";
    }
    return "";
}

// The window's name and caption, and its client size at the factor, which the user cannot change.
inline void ExpectFixedWindow(const QWidget& window, const TWindowLayout& layout, double factor = 1)
{
    EXPECT_EQ(window.objectName().toStdString(), layout.Name);
    EXPECT_EQ(window.windowTitle().toStdString(), layout.Caption);
    EXPECT_EQ(window.minimumSize(), ClientSize(layout, factor));
    EXPECT_EQ(window.maximumSize(), ClientSize(layout, factor));
}

// Every control of the layout: of its kind, on its parent, at its place (a label at its
// caption's own size, its text lowered within it onto its field's line: caption_room_test), with
// its caption, all at the factor the layout is drawn at. An edit box's text is the window's to say.
inline void ExpectControlsLaidOut(const QWidget& window, const TWindowLayout& layout, double factor = 1)
{
    for (const TControlLayout& control : layout.Controls) {
        SCOPED_TRACE(control.Name);
        const auto* widget = window.findChild<QWidget*>(QString::fromUtf8(control.Name));
        if (!widget) {
            ADD_FAILURE() << "no such control";
            continue;
        }
        EXPECT_STREQ(widget->metaObject()->className(), ClassOf(control.Kind));
        EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), *control.Parent ? control.Parent : layout.Name);
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            EXPECT_EQ(label->pos(), Rect(ScaledPlace(control.Place, factor)).topLeft());
            EXPECT_EQ(label->size(), label->sizeHint());
            EXPECT_EQ(label->text().toStdString(), ShortcutCaption(control));
        } else {
            EXPECT_EQ(widget->geometry(), Rect(ScaledPlace(control.Place, factor)));
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), ShortcutCaption(control));
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            EXPECT_EQ(group->title().toStdString(), ShortcutCaption(control));
        }
    }
}

// The object name of the control that has the focus (a spin edit's inner field counts as it).
inline QString FocusedControl()
{
    QWidget* widget = QApplication::focusWidget();
    while (widget && widget->objectName().isEmpty())
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QString();
}

// The first control of the tab order has the focus; Tab, pressed once for each control, visits
// the others in order and comes back to the first.
inline void ExpectTabOrder(const TWindowLayout& layout)
{
    QStringList expected;
    for (const char* name : layout.TabOrder)
        expected << QString::fromUtf8(name);
    ASSERT_EQ(FocusedControl(), expected.constFirst());
    expected << expected.takeFirst();
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << FocusedControl();
    }
    EXPECT_EQ(visited.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// The first control Tab visits inside the group, which its shortcut reaches.
inline const char* FirstInGroup(const TWindowLayout& layout, const char* group)
{
    for (const char* name : layout.TabOrder)
        for (const char* parent = layout.Control(name).Parent; *parent; parent = layout.Control(parent).Parent)
            if (std::string_view(parent) == group)
                return name;
    return "";
}

// Alt with each control's letter, pressed where the focus is: a label's or group's reaches its
// field, a button's clicks it, and a reader is told the keys. show brings the window up again,
// as a button may close it. Alt with a letter that is no shortcut types nothing into a field.
inline void ExpectShortcuts(QWidget& window, const TWindowLayout& layout, const std::function<void()>& show)
{
    for (const TControlLayout& control : layout.Controls) {
        if (!control.Shortcut)
            continue;
        SCOPED_TRACE(std::string(control.Name) + " Alt+" + control.Shortcut);
        show();
        QWidget* widget = window.findChild<QWidget*>(QString::fromUtf8(control.Name));
        ASSERT_NE(widget, nullptr);
        const Qt::Key key = static_cast<Qt::Key>(Qt::Key_A + (control.Shortcut | 0x20) - 'a');
        // As a reader is told the keys, in the caption's case.
        const QString told = QStringLiteral("ALT+") + QChar(control.Shortcut).toUpper();
        if (control.Kind == TControlKind::Button || control.Kind == TControlKind::CheckBox) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            // A default button is told as Enter, which presses it from anywhere.
            const auto* push = qobject_cast<QPushButton*>(button);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Accelerator).toUpper(),
                      push && push->isDefault() ? QStringLiteral("ENTER") : told);
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
            // The button is drawn pressed for a moment first, as a click by keys is.
            EXPECT_TRUE(clicked.count() == 1 || clicked.wait(10000));
            EXPECT_EQ(clicked.count(), 1);
            continue;
        }
        const char* field = control.Kind == TControlKind::GroupBox ? FirstInGroup(layout, control.Name) : control.LabelFor;
        ASSERT_TRUE(*field);
        QWidget* reached = window.findChild<QWidget*>(QString::fromUtf8(field));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(reached)->text(QAccessible::Accelerator).toUpper(), told);
        // From the last control, so that the focus has somewhere to go.
        window.findChild<QWidget*>(QString::fromUtf8(layout.TabOrder.back()))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(FocusedControl(), QString::fromUtf8(field));
    }

    show();
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->isReadOnly())
            continue;
        SCOPED_TRACE(edit->objectName().toStdString() + " " + edit->parentWidget()->objectName().toStdString());
        edit->setFocus();
        const QString before = edit->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
        EXPECT_EQ(edit->text(), before);
    }
}
