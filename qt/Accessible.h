#pragma once

#include <QWidget>

class QLineEdit;
class QObject;
class QString;

// What assistive tools read of kadrix's own widgets: the main window as a window, the panels as
// plain panes, and the cache size field as a spin button with its number and range. Installed
// once, before any of these widgets is made; asking again does nothing.
void InstallAccessibleWidgets();

// Says a line to a screen reader without taking the focus from where the user is: an object of
// its own that appears, named by the line, as a notification does. It is never drawn.
class TAnnouncer final : public QWidget {
    Q_OBJECT

public:
    explicit TAnnouncer(QWidget* parent);
    void Announce(const QString& text);
};

// Qt selects a field's text when Tab or a shortcut brings the focus to it, before it tells a
// screen reader of the focus, and the reader says the selected text first and then the field with
// the same text again. The field is given the focus as from elsewhere, and its text is selected
// once the focus has been told; a reader that has read the field by then says the selection no
// more. For the fields it is installed on.
QObject& FocusBeforeSelection();
// Whether the field is to be given its focus so, for a focus of this reason; then it is given it
// as OtherFocusReason and SelectWhenTold called.
bool SelectsOnFocus(Qt::FocusReason reason);
void SelectWhenTold(QLineEdit& edit);
