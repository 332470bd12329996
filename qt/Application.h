#pragma once

#include <QApplication>

// Qt cannot carry an exception through its event loop, so one that escapes an event handler
// is caught here and shown, and the program goes on.
class TApplication final : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
