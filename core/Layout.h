#pragma once

#include <span>
#include <string>
#include <string_view>

// The three windows as a user sees them, for both front ends to build: each control's place,
// size and caption, and the order Tab visits them in. Places are in the parent control's frame,
// at 96 pixels per inch; a front end whose controls all sit on the window adds up the parents'
// places (ClientPlace).

enum class TControlKind { Panel, GroupBox, Bevel, Label, Edit, Button, CheckBox, SpinEdit, TreeView };

struct TPlace {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    friend bool operator==(const TPlace&, const TPlace&) = default;
};

struct TControlLayout {
    const char* Name;
    TControlKind Kind;
    // The control it sits on; the window itself when empty.
    const char* Parent;
    // A label is as large as its caption in the window's font, so it has a place and no size.
    TPlace Place;
    const char* Caption;
    // A label names the control it stands before.
    const char* LabelFor = "";
    // What assistive tools call the control where no label names it, its caption repeats
    // another's or its caption carries blanks for the look; a field with a label is called by its
    // label.
    const char* AccessibleName = "";
    // The letter that with Alt reaches the control, or for a label or group its field; it stands
    // in the caption, which shows it underlined while Alt is held. None where 0.
    char Shortcut = 0;
};

struct TWindowLayout {
    const char* Name;
    const char* Caption;
    int ClientWidth;
    int ClientHeight;
    // Every control, parents before the controls on them.
    std::span<const TControlLayout> Controls;
    // The controls Tab visits, first to last; the first has the focus when the window opens,
    // unless the window says otherwise.
    std::span<const char* const> TabOrder;

    // The named control; every name asked for is in the table.
    const TControlLayout& Control(std::string_view name) const;
    // Its place in the window's client area.
    TPlace ClientPlace(std::string_view name) const;
};

// How much larger than its places the layout is drawn for a desktop whose font has the given
// size in points: as much as that font is larger than 9 pt, the size a desktop that says nothing
// gets, and never smaller, since the places were laid out for an 8 pt face.
double LayoutFactor(double desktopPointSize);

// The place at the factor. Each edge is rounded on its own, so controls that meet or line up in
// the layout still do.
TPlace ScaledPlace(const TPlace& place, double factor);

// The caption with the shortcut's letter marked by the "&" before its first appearance, and any
// "&" of its own doubled, as both toolkits take a caption with a shortcut.
std::string ShortcutCaption(const TControlLayout& control);

// The main window.
extern const TWindowLayout kMainLayout;
// The settings dialog.
extern const TWindowLayout kSettingsLayout;
// The movie folder picker.
extern const TWindowLayout kSetdirLayout;
