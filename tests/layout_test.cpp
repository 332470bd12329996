/*
 * Holds the window tables kMainLayout, kSettingsLayout and kSetdirLayout to a second description
 * written out here, so a control that moves must be changed in both places. Places are kept
 * relative to the parent control, and ClientPlace sums them up the chain of parents to a position
 * on the window. Further tests check what the tables must keep for a front end to build from them:
 * parents first, unique names, focusable tab stops and one Alt letter per control. The last ones
 * run ShortcutCaption, LayoutFactor and ScaledPlace over small tables of worked values. Nothing is
 * shared between the tests but the constant layouts.
 */
#include "core/Layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The windows as described, control by control: both front ends are built from the layout and
// checked against it, so it is the layout that is checked against the description here.
struct TRow {
    const char* name;
    // An empty parent means the control sits on the window itself.
    const char* parent;
    TPlace place; // a label's size is its caption's
    const char* caption;
};

// Compares by name, not by position, so the order of a table is not checked here. The count
// catches a control the description does not have, and the lookup by name one that it has and the
// layout lacks.
void ExpectRows(const TWindowLayout& layout, std::initializer_list<TRow> rows)
{
    EXPECT_EQ(layout.Controls.size(), rows.size());
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TControlLayout& control = layout.Control(row.name);
        // Parent and caption are C strings, so they are compared by their characters; EXPECT_EQ
        // would compare the pointers.
        EXPECT_STREQ(control.Parent, row.parent);
        EXPECT_EQ(control.Place, row.place);
        EXPECT_STREQ(control.Caption, row.caption);
    }
}

TEST(LayoutTest, TheMainWindowIsAsDescribed)
{
    EXPECT_STREQ(kMainLayout.Name, "main");
    EXPECT_STREQ(kMainLayout.Caption, "kadrix");
    EXPECT_EQ(kMainLayout.ClientWidth, 689);
    EXPECT_EQ(kMainLayout.ClientHeight, 337);
    ExpectRows(kMainLayout, {
        {"Panel2", "", {0, 0, 689, 337}, ""},
        {"GroupBox1", "Panel2", {8, 4, 673, 193}, " Movie "},
        {"Label1", "GroupBox1", {32, 27, 0, 0}, "Video file:"},
        {"Edit1", "GroupBox1", {88, 24, 457, 21}, ""},
        {"Button1", "GroupBox1", {568, 24, 81, 25}, "Load"},
        {"Label2", "GroupBox1", {24, 63, 0, 0}, "Subtitle file:"},
        {"Edit2", "GroupBox1", {88, 60, 457, 21}, ""},
        {"Button2", "GroupBox1", {568, 60, 81, 25}, "Load"},
        {"Label3", "GroupBox1", {24, 112, 0, 0}, "Additional parameters:"},
        {"Edit4", "GroupBox1", {136, 108, 409, 21}, ""},
        {"Button5", "GroupBox1", {568, 108, 81, 25}, "Help"},
        {"CheckBox1", "GroupBox1", {24, 152, 73, 17}, "fullscreen"},
        {"CheckBox2", "GroupBox1", {104, 152, 89, 17}, "always on top"},
        {"CheckBox3", "GroupBox1", {203, 152, 97, 17}, "deinterlace"},
        {"Panel1", "GroupBox1", {560, 144, 97, 41}, ""},
        {"Button3", "Panel1", {8, 8, 81, 25}, "Play"},
        {"GroupBox2", "Panel2", {8, 198, 673, 65}, " URL "},
        {"Edit5", "GroupBox2", {24, 24, 521, 21}, ""},
        {"Button6", "GroupBox2", {568, 24, 81, 25}, "Play"},
        {"Edit3", "Panel2", {32, 288, 521, 21}, ""},
        {"Button4", "Panel2", {576, 288, 81, 25}, "Settings"},
    });
}

TEST(LayoutTest, TheSettingsDialogIsAsDescribed)
{
    EXPECT_STREQ(kSettingsLayout.Name, "settings");
    EXPECT_STREQ(kSettingsLayout.Caption, "settings");
    EXPECT_EQ(kSettingsLayout.ClientWidth, 536);
    EXPECT_EQ(kSettingsLayout.ClientHeight, 231);
    ExpectRows(kSettingsLayout, {
        {"Bevel1", "", {8, 8, 521, 177}, ""},
        {"Label1", "", {24, 28, 0, 0}, "mplayer location:"},
        {"Edit1", "", {112, 24, 313, 21}, ""},
        {"Button1", "", {440, 24, 75, 25}, "Select"},
        {"Label2", "", {29, 68, 0, 0}, "movie directory:"},
        {"Edit2", "", {112, 64, 313, 21}, ""},
        {"Button2", "", {440, 64, 75, 25}, "Select"},
        {"Label3", "", {28, 108, 0, 0}, "cache size (kB):"},
        {"SpinEdit1", "", {112, 104, 65, 22}, ""},
        {"CheckBox1", "", {112, 152, 305, 17}, "save recently used parameters and restore after startup"},
        {"OKBtn", "", {191, 196, 75, 25}, "OK"},
        {"CancelBtn", "", {271, 196, 75, 25}, "Cancel"},
    });
}

TEST(LayoutTest, ThePickerIsAsDescribed)
{
    EXPECT_STREQ(kSetdirLayout.Name, "setdir");
    EXPECT_STREQ(kSetdirLayout.Caption, "movie directory");
    EXPECT_EQ(kSetdirLayout.ClientWidth, 434);
    EXPECT_EQ(kSetdirLayout.ClientHeight, 243);
    ExpectRows(kSetdirLayout, {
        {"ShellTreeView1", "", {10, 8, 416, 193}, ""},
        {"OKBtn", "", {146, 212, 75, 25}, "OK"},
        {"CancelBtn", "", {226, 212, 75, 25}, "Cancel"},
    });
}

TEST(LayoutTest, TabGoesThroughTheControlsAsDescribed)
{
    // The names are copied into strings so that the vectors compare by text and in sequence; a
    // missing, extra or swapped tab stop fails.
    const auto order = [](const TWindowLayout& layout) {
        return std::vector<std::string>(layout.TabOrder.begin(), layout.TabOrder.end());
    };
    EXPECT_EQ(order(kMainLayout),
              (std::vector<std::string>{"Edit1", "Button1", "Edit2", "Button2", "Edit4", "Button5", "CheckBox1",
                                        "CheckBox2", "CheckBox3", "Button3", "Edit5", "Button6", "Edit3", "Button4"}));
    EXPECT_EQ(order(kSettingsLayout), (std::vector<std::string>{"Edit1", "Button1", "Edit2", "Button2", "SpinEdit1",
                                                                "CheckBox1", "OKBtn", "CancelBtn"}));
    // The tree comes last in the tab order although it is the first control of its table: the two
    // orders are independent.
    EXPECT_EQ(order(kSetdirLayout), (std::vector<std::string>{"OKBtn", "CancelBtn", "ShellTreeView1"}));
}

// Where every control sits on the window itself, as a front end with no nested controls places
// them.
TEST(LayoutTest, ClientPlacesAddUpTheParents)
{
    // Button3 is nested deepest: GroupBox1 at 8,4 plus Panel1 at 560,144 plus its own 8,8 gives
    // 576,156. Only the position adds up; width and height stay the control's own.
    const struct {
        const char* name;
        TPlace place;
    } rows[] = {
        {"Panel2", {0, 0, 689, 337}},     {"GroupBox1", {8, 4, 673, 193}}, {"Label1", {40, 31, 0, 0}},
        {"Edit1", {96, 28, 457, 21}},     {"Edit4", {144, 112, 409, 21}},  {"CheckBox3", {211, 156, 97, 17}},
        {"Panel1", {568, 148, 97, 41}},   {"Button3", {576, 156, 81, 25}}, {"Edit5", {32, 222, 521, 21}},
        {"Button6", {576, 222, 81, 25}},  {"Edit3", {32, 288, 521, 21}},   {"Button4", {576, 288, 81, 25}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kMainLayout.ClientPlace(row.name), row.place);
    }
    // A control without a parent keeps the place in its table.
    EXPECT_EQ(kSettingsLayout.ClientPlace("SpinEdit1"), (TPlace{112, 104, 65, 22}));
}

// A table a front end can build from: every parent comes before what sits on it, names are
// unique, the tab order names controls that take the focus, and a label names a field beside it.
TEST(LayoutTest, EachTableIsWhole)
{
    for (const TWindowLayout* layout : {&kMainLayout, &kSettingsLayout, &kSetdirLayout}) {
        SCOPED_TRACE(layout->Name);
        // Names met so far in this one table. It starts empty for each window, since windows share
        // names: OKBtn is in both the settings and the picker.
        std::set<std::string> seen;
        for (const TControlLayout& control : layout->Controls) {
            SCOPED_TRACE(control.Name);
            // Looking the parent up among the names already seen proves both that it exists and
            // that it comes earlier.
            if (*control.Parent) {
                EXPECT_TRUE(seen.contains(control.Parent));
            }
            // The insert reports false for a name that is already there, which is how a duplicate
            // shows.
            EXPECT_TRUE(seen.insert(control.Name).second);
            // Checked both ways: a label must name its field, and no other kind of control may
            // name one.
            EXPECT_EQ(control.Kind == TControlKind::Label, *control.LabelFor != '\0');
            if (control.Kind == TControlKind::Label) {
                // Places are relative to the parent, so a label and its field can only be compared
                // or lined up when both have the same one.
                EXPECT_STREQ(layout->Control(control.LabelFor).Parent, control.Parent);
                EXPECT_EQ(control.Place.Width, 0);
            }
        }
        for (const char* name : layout->TabOrder) {
            SCOPED_TRACE(name);
            const TControlKind kind = layout->Control(name).Kind;
            // These four kinds cannot take the focus, so a tab stop on one of them would be dead.
            EXPECT_TRUE(kind != TControlKind::Label && kind != TControlKind::Panel && kind != TControlKind::GroupBox
                        && kind != TControlKind::Bevel);
        }
    }
}

} // namespace

// Every button and every labelled field is reached by Alt with a letter of a caption, and no two
// controls of a window by the same one.
TEST(LayoutTest, EachButtonAndLabelledFieldHasALetterOfItsOwn)
{
    for (const TWindowLayout* layout : {&kMainLayout, &kSettingsLayout, &kSetdirLayout}) {
        // Letters must differ within a window only; another window may use the same one again.
        std::set<char> taken;
        for (const TControlLayout& control : layout->Controls) {
            SCOPED_TRACE(std::string(layout->Name) + " " + control.Name);
            const bool needs = control.Kind == TControlKind::Button || control.Kind == TControlKind::CheckBox
                               || (control.Kind == TControlKind::Label && *control.LabelFor);
            // A control that needs no letter may still have one, and then it goes through all the
            // checks below.
            EXPECT_TRUE(!needs || control.Shortcut);
            if (!control.Shortcut)
                continue;
            // Setting bit 0x20 makes an ASCII capital small: 'L' is 0x4C and becomes 0x6C, 'l'.
            // Without it 'L' and 'l' would pass as two different shortcuts.
            const char letter = static_cast<char>(control.Shortcut | 0x20);
            EXPECT_TRUE(taken.insert(letter).second) << "Alt+" << letter << " twice";
            const std::string caption = control.Caption;
            const std::string marked = ShortcutCaption(control);
            // Exactly one character longer, the mark. This holds only while no caption with a
            // shortcut has an ampersand of its own, since that would be doubled as well.
            EXPECT_EQ(marked.size(), caption.size() + 1);
            const std::size_t at = marked.find('&');
            // Must stop here when there is no mark: the lines below index from this position.
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(marked[at + 1] | 0x20, letter);
            EXPECT_EQ(marked.substr(0, at) + marked.substr(at + 1), caption) << "the caption shows as it is";
        }
    }
}

// An undoubled ampersand in the caption would itself be taken for a mark, hence "a&b" becomes
// "a&&b" even without a shortcut. The search ignores case but the caption keeps its own: 'L' marks
// the small l in "mplayer".
TEST(LayoutTest, AShortcutMarksTheFirstAppearanceOfItsLetterAndDoublesAnAmpersand)
{
    const struct {
        const char* name;
        TControlLayout control;
        const char* marked;
    } rows[] = {
        {"first letter", {"B", TControlKind::Button, "", {}, "Load", "", "", 'L'}, "&Load"},
        {"later letter", {"B", TControlKind::Button, "", {}, "Load", "", "", 'o'}, "L&oad"},
        {"either case", {"B", TControlKind::Button, "", {}, "mplayer location:", "", "", 'L'}, "mp&layer location:"},
        {"blanks kept", {"G", TControlKind::GroupBox, "", {}, " URL ", "", "", 'U'}, " &URL "},
        {"an ampersand of its own", {"B", TControlKind::Button, "", {}, "Tom & Jerry", "", "", 'J'}, "Tom && &Jerry"},
        {"no shortcut", {"B", TControlKind::Button, "", {}, "a&b", "", "", 0}, "a&&b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShortcutCaption(row.control), row.marked);
    }
}

// The factor is the font's size over 9 points and at least 1: 12 / 9 gives 4/3, while 8 points
// give 1 and not 8/9.
TEST(LayoutTest, TheLayoutGrowsWithTheDesktopsFontAndNeverShrinks)
{
    const struct {
        const char* name;
        double points;
        double factor;
    } rows[] = {
        {"smaller than unsaid", 8, 1},
        {"unsaid", 9, 1},
        {"a little larger", 10, 10.0 / 9},
        {"large", 12, 4.0 / 3},
        {"twice", 18, 2},
        {"largest offered", 24, 8.0 / 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Thirds have no exact binary form, so the comparison allows for the last few bits.
        EXPECT_DOUBLE_EQ(LayoutFactor(row.points), row.factor);
    }
}

// Width and height come from the rounded edges, not from scaling them alone. 457 * 4/3 would round
// to 609 and end at 117 + 609 = 726, one pixel short of the neighbour that starts at 727.
TEST(LayoutTest, APlaceIsScaledEdgeByEdge)
{
    const struct {
        const char* name;
        TPlace place;
        double factor;
        TPlace scaled;
    } rows[] = {
        {"as laid out", {8, 4, 673, 193}, 1, {8, 4, 673, 193}},
        {"twice", {8, 4, 673, 193}, 2, {16, 8, 1346, 386}},
        // 88 + 457 = 545 and 545 * 4/3 = 726.67: the right edge rounds up, the left down.
        {"right edge rounded where it lies", {88, 24, 457, 21}, 4.0 / 3, {117, 32, 610, 28}},
        {"a neighbour starts where this one ends", {545, 24, 23, 21}, 4.0 / 3, {727, 32, 30, 28}},
        {"a label has no size", {32, 27, 0, 0}, 8.0 / 3, {85, 72, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScaledPlace(row.place, row.factor), row.scaled);
    }
}
