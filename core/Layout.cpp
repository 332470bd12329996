/*
 * Holds the three windows of the program as constant tables of controls and answers questions
 * about them. Each window joins its size, its control table and a list of names giving the tab
 * order, and the pieces refer to one another by control name only. Lookups search one window's own
 * table, so the same name can stand for different controls in different windows. The free
 * functions know nothing of the tables: they turn a single place or control into its scaled
 * rectangle or its caption with the shortcut marked.
 */
#include "core/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using enum TControlKind;

// A place counts from the top left of the parent named beside it, or of the window where that name
// is empty. Shortcut letters differ within a window, which is why the two Load buttons use L and
// o.
const TControlLayout kMainControls[] = {
    {"Panel2", Panel, "", {0, 0, 689, 337}, ""},
    {"GroupBox1", GroupBox, "Panel2", {8, 4, 673, 193}, " Movie ", "", "Movie"},
    {"Label1", Label, "GroupBox1", {32, 27}, "Video file:", "Edit1", "", 'V'},
    {"Edit1", Edit, "GroupBox1", {88, 24, 457, 21}, ""},
    {"Button1", Button, "GroupBox1", {568, 24, 81, 25}, "Load", "", "Load video file", 'L'},
    {"Label2", Label, "GroupBox1", {24, 63}, "Subtitle file:", "Edit2", "", 't'},
    {"Edit2", Edit, "GroupBox1", {88, 60, 457, 21}, ""},
    {"Button2", Button, "GroupBox1", {568, 60, 81, 25}, "Load", "", "Load subtitle file", 'o'},
    {"Label3", Label, "GroupBox1", {24, 112}, "Additional parameters:", "Edit4", "", 'A'},
    {"Edit4", Edit, "GroupBox1", {136, 108, 409, 21}, ""},
    {"Button5", Button, "GroupBox1", {568, 108, 81, 25}, "Help", "", "", 'H'},
    {"CheckBox1", CheckBox, "GroupBox1", {24, 152, 73, 17}, "fullscreen", "", "", 'f'},
    {"CheckBox2", CheckBox, "GroupBox1", {104, 152, 89, 17}, "always on top", "", "", 'w'},
    {"CheckBox3", CheckBox, "GroupBox1", {203, 152, 97, 17}, "deinterlace", "", "", 'd'},
    {"Panel1", Panel, "GroupBox1", {560, 144, 97, 41}, ""},
    {"Button3", Button, "Panel1", {8, 8, 81, 25}, "Play", "", "Play movie", 'P'},
    {"GroupBox2", GroupBox, "Panel2", {8, 198, 673, 65}, " URL ", "", "URL", 'U'},
    {"Edit5", Edit, "GroupBox2", {24, 24, 521, 21}, "", "", "URL"},
    {"Button6", Button, "GroupBox2", {568, 24, 81, 25}, "Play", "", "Play URL", 'y'},
    {"Edit3", Edit, "Panel2", {32, 288, 521, 21}, "", "", "Player command line"},
    {"Button4", Button, "Panel2", {576, 288, 81, 25}, "Settings", "", "", 'S'},
};

// These names must match the table above exactly; labels, panels and group boxes are left out.
const char* const kMainTabOrder[] = {"Edit1",     "Button1",   "Edit2",   "Button2", "Edit4",
                                     "Button5",   "CheckBox1", "CheckBox2", "CheckBox3", "Button3",
                                     "Edit5",     "Button6",   "Edit3",   "Button4"};

// Nothing here has a parent, so even what lies inside Bevel1 is placed from the window's corner,
// and moving the bevel moves nothing else.
const TControlLayout kSettingsControls[] = {
    {"Bevel1", Bevel, "", {8, 8, 521, 177}, ""},
    {"Label1", Label, "", {24, 28}, "mplayer location:", "Edit1", "", 'l'},
    {"Edit1", Edit, "", {112, 24, 313, 21}, ""},
    {"Button1", Button, "", {440, 24, 75, 25}, "Select", "", "Select mplayer location", 'S'},
    {"Label2", Label, "", {29, 68}, "movie directory:", "Edit2", "", 'd'},
    {"Edit2", Edit, "", {112, 64, 313, 21}, ""},
    {"Button2", Button, "", {440, 64, 75, 25}, "Select", "", "Select movie directory", 'e'},
    {"Label3", Label, "", {28, 108}, "cache size (kB):", "SpinEdit1", "", 'c'},
    {"SpinEdit1", SpinEdit, "", {112, 104, 65, 22}, ""},
    {"CheckBox1", CheckBox, "", {112, 152, 305, 17}, "save recently used parameters and restore after startup", "", "", 'r'},
    {"OKBtn", Button, "", {191, 196, 75, 25}, "OK", "", "", 'O'},
    {"CancelBtn", Button, "", {271, 196, 75, 25}, "Cancel", "", "", 'a'},
};

const char* const kSettingsTabOrder[] = {"Edit1",     "Button1",   "Edit2", "Button2",
                                         "SpinEdit1", "CheckBox1", "OKBtn", "CancelBtn"};

const TControlLayout kSetdirControls[] = {
    {"ShellTreeView1", TreeView, "", {10, 8, 416, 193}, "", "", "Folders"},
    {"OKBtn", Button, "", {146, 212, 75, 25}, "OK", "", "", 'O'},
    {"CancelBtn", Button, "", {226, 212, 75, 25}, "Cancel", "", "", 'C'},
};

// The tree comes last: OK has the focus when the picker opens.
const char* const kSetdirTabOrder[] = {"OKBtn", "CancelBtn", "ShellTreeView1"};

} // namespace

// The size repeats that of Panel2, which fills the window, so the two have to change together.
const TWindowLayout kMainLayout{"main", "kadrix", 689, 337, kMainControls, kMainTabOrder};
const TWindowLayout kSettingsLayout{"settings", "settings", 536, 231, kSettingsControls, kSettingsTabOrder};
const TWindowLayout kSetdirLayout{"setdir", "movie directory", 434, 243, kSetdirControls, kSetdirTabOrder};

// The factor never goes below 1: 12 points give about 1.33, while 8 points, or 0, give 1.
double LayoutFactor(double desktopPointSize)
{
    constexpr double kUnsaidPointSize = 9;
    return std::max(1.0, desktopPointSize / kUnsaidPointSize);
}

// Rounds the edges and takes the size from their difference, so places that touch still touch once
// scaled. At 1.5, a left of 203 and a width of 97 become 305 and 145, not 146, because the right
// edge falls on 450.
TPlace ScaledPlace(const TPlace& place, double factor)
{
    const auto edge = [factor](int pixels) { return static_cast<int>(std::lround(pixels * factor)); };
    const int left = edge(place.Left);
    const int top = edge(place.Top);
    return {left, top, edge(place.Left + place.Width) - left, edge(place.Top + place.Height) - top};
}

// Puts & before the first letter that matches the shortcut in either case: "always on top" with w
// becomes "al&ways on top". A shortcut the caption lacks leaves it unmarked.
std::string ShortcutCaption(const TControlLayout& control)
{
    std::string marked;
    bool placed = control.Shortcut == 0;
    // Folds A to Z alone, so the result does not hang on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const char* c = control.Caption; *c; ++c) {
        if (!placed && lower(*c) == lower(control.Shortcut)) {
            marked += '&';
            placed = true;
        }
        // An & of the caption's own is doubled so that it is not taken for the mark.
        if (*c == '&')
            marked += '&';
        marked += *c;
    }
    return marked;
}

// The first match wins, and the reference points into the table itself.
const TControlLayout& TWindowLayout::Control(std::string_view name) const
{
    for (const TControlLayout& control : Controls)
        if (name == control.Name)
            return control;
    // A name missing from the table is a fault in the program, not in anything it reads.
    std::abort();
}

// Adds up the offsets of all parents until an empty name; the size stays as it is. Button3 of the
// main window comes to 8 + 560 + 8 + 0 = 576 across and 8 + 144 + 4 + 0 = 156 down. The parents
// must not form a loop, or this would not end.
TPlace TWindowLayout::ClientPlace(std::string_view name) const
{
    TPlace place = Control(name).Place;
    for (const char* parent = Control(name).Parent; *parent; parent = Control(parent).Parent) {
        place.Left += Control(parent).Place.Left;
        place.Top += Control(parent).Place.Top;
    }
    return place;
}
