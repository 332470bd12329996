#pragma once

#include <QWidget>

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
