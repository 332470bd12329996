#pragma once

#include "core/MessageBoxes.h"

#include <QPointer>
#include <QWidget>

// Message boxes that can come up over the main window. Start-up's warnings are shown before that
// window is on the screen and belong to it all the same, so it is handed over as soon as it is made.
class IWindowMessageBoxes : public IMessageBoxes {
public:
    virtual void SetMainWindow(QWidget* window) = 0;
};

// Shows each message as a modal QMessageBox with an OK button.
class TQtMessageBoxes final : public IWindowMessageBoxes {
public:
    void SetMainWindow(QWidget* window) override;
    void Show(const TMessage& message) override;

private:
    QPointer<QWidget> MainWindow;
};
