#include "qt/QtMessageBoxes.h"

#include <QMessageBox>
#include <QString>

void TQtMessageBoxes::SetMainWindow(QWidget* window)
{
    MainWindow = window;
}

void TQtMessageBoxes::Show(const TMessage& message)
{
    QWidget* parent = message.Owner == TMessageOwner::MainWindow ? MainWindow.data() : nullptr;
    const QMessageBox::Icon icon =
        message.Icon == TMessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(icon, QString::fromLocal8Bit(message.Caption), QString::fromLocal8Bit(message.Text),
                    QMessageBox::Ok, parent);
    box.exec();
}
