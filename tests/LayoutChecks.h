#pragma once

// A Qt window against the layout it is built from. The layout itself is checked against the
// described windows in layout_test, so the numbers are not written again here.
#include "core/Layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

inline QRect Rect(const TPlace& place)
{
    return QRect(place.Left, place.Top, place.Width, place.Height);
}

inline QSize ClientSize(const TWindowLayout& layout)
{
    return QSize(layout.ClientWidth, layout.ClientHeight);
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

// The window's name and caption, and its client size, which the user cannot change.
inline void ExpectFixedWindow(const QWidget& window, const TWindowLayout& layout)
{
    EXPECT_EQ(window.objectName().toStdString(), layout.Name);
    EXPECT_EQ(window.windowTitle().toStdString(), layout.Caption);
    EXPECT_EQ(window.minimumSize(), ClientSize(layout));
    EXPECT_EQ(window.maximumSize(), ClientSize(layout));
}

// Every control of the layout: of its kind, on its parent, at its place (a label at its
// caption's own size, its text lowered within it onto its field's line: caption_room_test), with
// its caption. An edit box's text is the window's to say.
inline void ExpectControlsLaidOut(const QWidget& window, const TWindowLayout& layout)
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
            EXPECT_EQ(label->pos(), Rect(control.Place).topLeft());
            EXPECT_EQ(label->size(), label->sizeHint());
            EXPECT_EQ(label->text().toStdString(), control.Caption);
        } else {
            EXPECT_EQ(widget->geometry(), Rect(control.Place));
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), control.Caption);
        }
        if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            EXPECT_EQ(group->title().toStdString(), control.Caption);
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
