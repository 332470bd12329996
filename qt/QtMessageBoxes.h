#pragma once

#include "core/MessageBoxes.h"

#include <QPointer>
#include <QWidget>

// Message boxes that can come up over the main window. The settings warnings are shown while
// that window is still being built, so it hands itself over before they are.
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
