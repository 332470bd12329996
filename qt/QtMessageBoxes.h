#pragma once

#include "core/MessageBoxes.h"

#include <QPointer>
#include <QWidget>

// Message boxes that own theirs to the main window. Start-up's warnings come before that window
// is shown and belong to it all the same, so it is introduced as soon as it is made.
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
