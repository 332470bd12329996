#pragma once

// What assistive tools are to read of each window, for every front end to be checked against:
// each control a user can reach, its kind and the name a screen reader says. A field with a
// label is called by the label's caption; a button whose caption repeats another's, and a
// field with no label, have a name of their own.
#include "core/Layout.h"

#include <cstdlib>
#include <string>
#include <string_view>

// Pane: a frame drawn around controls, which a reader passes through without a name; the Win32
// windows draw those as part of a static control, which is no object a reader stops at.
enum class TAccessibleRole { Window, Dialog, Group, Pane, Text, SpinButton, PushButton, CheckBox, Tree };

struct TAccessibleCase {
    // The window's layout name; the control's name in its layout, empty for the window itself.
    const char* Window;
    const char* Control;
    TAccessibleRole Role;
    const char* Name;
    bool ReadOnly = false;
};

inline const TAccessibleCase kAccessibleCases[] = {
    {"main", "", TAccessibleRole::Window, "kadrix"},
    // A group is heard by its caption without the blanks around it.
    {"main", "GroupBox1", TAccessibleRole::Group, "Movie"},
    {"main", "GroupBox2", TAccessibleRole::Group, "URL"},
    {"main", "Panel2", TAccessibleRole::Pane, ""},
    {"main", "Panel1", TAccessibleRole::Pane, ""},
    {"main", "Edit1", TAccessibleRole::Text, "Video file:"},
    {"main", "Button1", TAccessibleRole::PushButton, "Load video file"},
    {"main", "Edit2", TAccessibleRole::Text, "Subtitle file:"},
    {"main", "Button2", TAccessibleRole::PushButton, "Load subtitle file"},
    {"main", "Edit4", TAccessibleRole::Text, "Additional parameters:"},
    {"main", "Button5", TAccessibleRole::PushButton, "Help"},
    {"main", "CheckBox1", TAccessibleRole::CheckBox, "fullscreen"},
    {"main", "CheckBox2", TAccessibleRole::CheckBox, "always on top"},
    {"main", "CheckBox3", TAccessibleRole::CheckBox, "deinterlace"},
    {"main", "Button3", TAccessibleRole::PushButton, "Play movie"},
    {"main", "Edit5", TAccessibleRole::Text, "URL"},
    {"main", "Button6", TAccessibleRole::PushButton, "Play URL"},
    {"main", "Edit3", TAccessibleRole::Text, "Player command line", true},
    {"main", "Button4", TAccessibleRole::PushButton, "Settings"},

    {"settings", "", TAccessibleRole::Dialog, "settings"},
    {"settings", "Bevel1", TAccessibleRole::Pane, ""},
    {"settings", "Edit1", TAccessibleRole::Text, "mplayer location:"},
    {"settings", "Button1", TAccessibleRole::PushButton, "Select mplayer location"},
    {"settings", "Edit2", TAccessibleRole::Text, "movie directory:"},
    {"settings", "Button2", TAccessibleRole::PushButton, "Select movie directory"},
    {"settings", "SpinEdit1", TAccessibleRole::SpinButton, "cache size (kB):"},
    {"settings", "CheckBox1", TAccessibleRole::CheckBox, "save recently used parameters and restore after startup"},
    {"settings", "OKBtn", TAccessibleRole::PushButton, "OK"},
    {"settings", "CancelBtn", TAccessibleRole::PushButton, "Cancel"},

    {"setdir", "", TAccessibleRole::Dialog, "movie directory"},
    {"setdir", "OKBtn", TAccessibleRole::PushButton, "OK"},
    {"setdir", "CancelBtn", TAccessibleRole::PushButton, "Cancel"},
    {"setdir", "ShellTreeView1", TAccessibleRole::Tree, "Folders"},
};

inline const TWindowLayout* const kAccessibleWindows[] = {&kMainLayout, &kSettingsLayout, &kSetdirLayout};

// The window's layout by its name.
inline const TWindowLayout& AccessibleWindow(const char* name)
{
    for (const TWindowLayout* layout : kAccessibleWindows)
        if (std::string_view(layout->Name) == name)
            return *layout;
    std::abort();
}

// The keys a reader is told reach the control, lower case ("alt+v"): its own letter, its
// label's, or its group's when it is the group's first stop; empty for none.
inline std::string ShortcutOf(const TWindowLayout& layout, std::string_view name)
{
    const auto told = [](char letter) { return std::string("alt+") + static_cast<char>(letter | 0x20); };
    if (const char own = layout.Control(name).Shortcut)
        return told(own);
    for (const TControlLayout& label : layout.Controls)
        if (label.Shortcut && label.Kind == TControlKind::Label && name == label.LabelFor)
            return told(label.Shortcut);
    for (const char* parent = layout.Control(name).Parent; *parent; parent = layout.Control(parent).Parent) {
        const TControlLayout& group = layout.Control(parent);
        if (group.Kind != TControlKind::GroupBox || !group.Shortcut)
            continue;
        for (const char* stop : layout.TabOrder) {
            const char* in = layout.Control(stop).Parent;
            while (*in && std::string_view(in) != parent)
                in = layout.Control(in).Parent;
            if (*in)
                return std::string_view(stop) == name ? told(group.Shortcut) : std::string();
        }
    }
    return "";
}

// The cache size field's range and step, and the value it shows when the dialog opens with the
// settings kadrix starts with.
inline constexpr double kAccessibleSpinValue = 1000, kAccessibleSpinMin = 100, kAccessibleSpinMax = 20000,
                        kAccessibleSpinStep = 100;
