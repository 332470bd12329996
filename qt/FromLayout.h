#pragma once

#include "core/Layout.h"

#include <string_view>

class QWidget;

// The factor the windows are drawn at for the font the desktop gives the application (kadrix's
// own face is set on its windows, never on the application, so this stays the desktop's).
double DesktopLayoutFactor();
// The factor the widget's window was set up at; 1 for a window not set up from a layout.
double LayoutFactorOf(const QWidget& widget);
// Pixels of the layout at the widget's window's factor.
int Scaled(const QWidget& widget, int pixels);

// The window's object name, caption and fixed client size, at the desktop's factor.
void SetUpWindow(QWidget& window, const TWindowLayout& layout);
// Centres the window on the screen it is about to appear on, less the panels, as far as its
// frame is known: before its first showing the window manager has not said how large it is.
void CentreOnScreen(QWidget& window);

// The named control's widget, on the parent the layout gives it; none until it is made.
QWidget* ControlWidget(QWidget& window, const TWindowLayout& layout, std::string_view name);

// Gives a widget its control's object name, caption, place and any name of its own for assistive
// tools. A label is as large as its caption. Places are at its window's factor.
void PlaceControl(QWidget& widget, const TControlLayout& control);

// A new widget for the named control, on its parent, named, captioned and placed.
template <typename W>
W* MakeControl(QWidget& window, const TWindowLayout& layout, std::string_view name)
{
    const TControlLayout& control = layout.Control(name);
    auto* widget = new W(*control.Parent ? ControlWidget(window, layout, control.Parent) : &window);
    PlaceControl(*widget, control);
    return widget;
}

// Each label is tied to its field as its buddy, narrowed to end before it (FitCaption) and its
// text put on the field's text line (AlignCaption); both must be made.
void FitCaptions(QWidget& window, const TWindowLayout& layout);

// Tab goes through the controls in the layout's order; one not made yet is left out, and a
// later call puts it in.
void SetTabOrder(QWidget& window, const TWindowLayout& layout);
