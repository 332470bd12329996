/*
 * Runs Qt's own event delivery inside a try block; when something is thrown, a modal message box
 * shows its text and the event is reported as not handled.
 */
#include "qt/Application.h"

#include <QMessageBox>
#include <QString>

#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    QString error;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error.");
    }
    QMessageBox::critical(nullptr, applicationName(), error);
    return false;
}
