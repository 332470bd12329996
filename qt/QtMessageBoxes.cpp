#include "qt/QtMessageBoxes.h"

#include "qt/FromLayout.h"

#include <QMessageBox>
#include <QShowEvent>
#include <QString>

namespace {

// Qt puts a box over the middle of its owner. Start-up's boxes belong to the main window before
// it is on the screen, where it has no place yet but the screen's top left corner; those boxes
// go to the middle of the screen, where the window is about to open.
class TMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box takes its size here, so it is placed after.
        QMessageBox::showEvent(event);
        if (!event->spontaneous() && parentWidget() && !parentWidget()->isVisible())
            CentreOnScreen(*this);
    }
};

} // namespace

void TQtMessageBoxes::SetMainWindow(QWidget* window)
{
    MainWindow = window;
}

void TQtMessageBoxes::Show(const TMessage& message)
{
    QWidget* parent = message.Owner == TMessageOwner::MainWindow ? MainWindow.data() : nullptr;
    const QMessageBox::Icon icon =
        message.Icon == TMessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
    TMessageBox box(icon, QString::fromLocal8Bit(message.Caption), QString::fromLocal8Bit(message.Text),
                    QMessageBox::Ok, parent);
    // The texts hold paths and a player's own lines, which may look like markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
