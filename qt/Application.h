#pragma once

#include <QApplication>

// The application object: an exception that escapes an event handler is shown in an error box,
// and the program goes on.
class TApplication final : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
