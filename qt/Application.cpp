/*
 * Delivers events with a catch around each handler, turning what is thrown into a message box, and
 * loads Qt's catalogue for the user's locale.
 */
#include "qt/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QString>
#include <QTranslator>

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
    // The box runs its own event loop, which enters notify again, so it opens only once the
    // handlers above are left.
    QMessageBox::critical(nullptr, applicationName(), error);
    return false;
}

void InstallToolkitTranslations(QCoreApplication& application)
{
    // installTranslator takes no ownership; the application, as parent, deletes it.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(translator);
    else
        delete translator;
}
