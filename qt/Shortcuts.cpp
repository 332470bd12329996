#include "qt/Shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// The application's style with the shortcut letters underlined only while Alt is down.
class TShortcutStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_UnderlineShortcut)
            return AltDown ? 1 : 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    bool AltDown = false;
};

// Watches Alt for the whole program and repaints the windows when it goes down or up.
class TAltWatch final : public QObject {
public:
    TAltWatch(TShortcutStyle* style, QObject* parent) : QObject(parent), Style(style) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
                Set(event->type() == QEvent::KeyPress);
            break;
        // Alt let go in another program's window is never seen here.
        case QEvent::ApplicationStateChange:
        case QEvent::WindowDeactivate:
            Set(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Set(bool down)
    {
        // The application ends its style before its children.
        if (!Style || Style->AltDown == down)
            return;
        Style->AltDown = down;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->update();
    }

    QPointer<TShortcutStyle> Style;
};

class TUnusedAltKeys final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && IsUnusedAltKey(*static_cast<QKeyEvent*>(event))) {
            QApplication::beep();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallShortcutStyle()
{
    static const bool installed = [] {
        // Over the style the program would have had, whichever the user chose.
        auto* style = new TShortcutStyle(QStyleFactory::create(QApplication::style()->name()));
        QApplication::setStyle(style);
        qApp->installEventFilter(new TAltWatch(style, qApp));
        return true;
    }();
    (void)installed;
}

bool IsUnusedAltKey(const QKeyEvent& key)
{
    // Ctrl with Alt is AltGr on some keyboards, which types its characters.
    const Qt::KeyboardModifiers held = key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    return held == Qt::AltModifier && !key.text().isEmpty() && key.text().at(0).isPrint();
}

QObject& UnusedAltKeys()
{
    static TUnusedAltKeys filter;
    return filter;
}
