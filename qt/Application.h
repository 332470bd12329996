#pragma once

#include <QApplication>

// Qt cannot carry an exception through its event loop, so one that escapes an event handler
// is caught here and shown, and the program goes on.
class TApplication final : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own texts, the file dialogs' labels and buttons above all, in the user's language where Qt
// ships them (qtbase_<language>.qm). kadrix's own captions and messages are not translated.
void InstallToolkitTranslations(QCoreApplication& application);
