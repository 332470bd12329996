// The three windows read through the real accessibility bus, as a screen reader reads them: the
// program's windows all shown, Qt's bridge on, at-spi2's bus and registry on a session bus of
// the test's own (accessibility_test.sh), and the tree read with pyatspi (atspi_tree.py).
#include "tests/AccessibleCases.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One object as atspi_tree.py prints it.
struct TNode {
    int Depth = 0;
    std::string Role;
    std::string Name;
    std::optional<TPlace> Place;
    std::set<std::string> States;
    std::string Value;
    // Its window's caption, and whether it sits inside a spin button or a tree, as their parts do.
    std::string Window;
    bool Part = false;
};

struct TReading {
    std::vector<TNode> Nodes;
    // The keyboard walk's lines (stop, item, heard), each split in its fields.
    std::vector<std::vector<std::string>> Walk;
    std::vector<std::string> Rest;
    int Status = -1;
};

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    if (!line.empty() && line.back() == separator)
        fields.emplace_back();
    return fields;
}

TNode ParseNode(const std::string& line)
{
    const std::vector<std::string> fields = Split(line, '\t');
    TNode node;
    if (fields.size() != 6)
        return node;
    node.Depth = std::stoi(fields[0]);
    node.Role = fields[1];
    node.Name = fields[2];
    if (!fields[3].empty()) {
        TPlace place;
        std::istringstream(fields[3]) >> place.Left >> place.Top >> place.Width >> place.Height;
        node.Place = place;
    }
    for (const std::string& state : Split(fields[4], ','))
        node.States.insert(state);
    node.Value = fields[5];
    return node;
}

// The write end of the windows' program's input.
int WindowsControl = -1;

// Runs atspi_tree.py with the given arguments and reads what it prints.
TReading ReadTree(const std::vector<std::string>& extra)
{
    std::vector<std::string> args = {ATSPI_PYTHON, ATSPI_TREE, "accessible_windows"};
    for (const TWindowLayout* layout : kAccessibleWindows)
        args.push_back(layout->Caption);
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    TReading reading;
    int out[2];
    if (pipe(out) != 0)
        return reading;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Where the reader asks the windows' program to bring a window forward.
    posix_spawn_file_actions_adddup2(&actions, WindowsControl, 3);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    if (spawned != 0)
        return reading;
    int status = 0;
    waitpid(pid, &status, 0);
    reading.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::string window;
    std::vector<int> partsFrom;
    for (const std::string& line : Split(text, '\n')) {
        if (line.empty())
            continue;
        if (line.find('\t') == std::string::npos) {
            reading.Rest.push_back(line);
            continue;
        }
        if (line.starts_with("stop\t") || line.starts_with("item\t") || line.starts_with("heard\t")) {
            reading.Walk.push_back(Split(line, '\t'));
            continue;
        }
        TNode node = ParseNode(line);
        if (node.Depth == 0)
            window = node.Name;
        while (!partsFrom.empty() && partsFrom.back() >= node.Depth)
            partsFrom.pop_back();
        node.Window = window;
        node.Part = !partsFrom.empty();
        if (node.Role == "spin button" || node.Role == "tree")
            partsFrom.push_back(node.Depth);
        reading.Nodes.push_back(node);
    }
    return reading;
}

const char* RoleName(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Window:
        return "frame";
    case TAccessibleRole::Dialog:
        return "dialog";
    case TAccessibleRole::Group:
    case TAccessibleRole::Pane:
        return "panel";
    case TAccessibleRole::Text:
        return "text";
    case TAccessibleRole::SpinButton:
        return "spin button";
    case TAccessibleRole::PushButton:
        return "push button";
    case TAccessibleRole::CheckBox:
        return "check box";
    case TAccessibleRole::Tree:
        return "tree";
    }
    return "";
}

// The place a row's control has in its window; the window's own is its client area.
TPlace PlaceOf(const TAccessibleCase& row)
{
    const TWindowLayout& layout = AccessibleWindow(row.Window);
    if (!*row.Control)
        return {0, 0, layout.ClientWidth, layout.ClientHeight};
    return layout.ClientPlace(row.Control);
}

// The controls a user can reach by Tab or pointer: everything but labels, frames and the parts
// of a spin button or tree.
bool IsControl(const TNode& node)
{
    static const std::set<std::string> roles = {"text", "spin button", "push button", "check box", "tree"};
    return node.Depth > 0 && !node.Part && roles.count(node.Role) > 0;
}

class AccessibilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The windows on the test's display through Qt's X11 platform, which carries the
        // accessibility bridge; on whatever the session says.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        // A home of its own, with no desktop folder: the picker's tree starts at it, by its name.
        char home[] = "/tmp/kadrix-accessibility-XXXXXX";
        ASSERT_NE(mkdtemp(home), nullptr);
        Home = home;
        setenv("HOME", home, 1);
        // They run until their input ends: here, or with the test, however it ends.
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        char* argv[] = {const_cast<char*>(ACCESSIBLE_WINDOWS), nullptr};
        const int spawned = posix_spawn(&Windows, ACCESSIBLE_WINDOWS, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        WindowsInput = WindowsControl = input[1];
        ASSERT_EQ(spawned, 0);
        // Each window walked with Tab and Shift+Tab, then the cache size field set from the bus:
        // brought into range, and announced.
        std::vector<std::string> args;
        for (const TWindowLayout* layout : kAccessibleWindows)
            args.insert(args.end(), {"--walk", layout->Name, layout->Caption, std::to_string(layout->TabOrder.size())});
        args.insert(args.end(), {"--set-value", "50000"});
        Reading = new TReading(ReadTree(args));
    }

    static void TearDownTestSuite()
    {
        close(WindowsInput);
        if (Windows > 0)
            waitpid(Windows, nullptr, 0);
        delete Reading;
        if (!Home.empty())
            rmdir(Home.c_str());
    }

    // The objects of the role whose corner is the control's: a check box may be narrowed to its
    // caption, so its width is not the layout's.
    static std::vector<const TNode*> Find(const std::string& window, const TPlace& place, const std::string& role)
    {
        std::vector<const TNode*> found;
        for (const TNode& node : Reading->Nodes)
            if (node.Window == window && !node.Part && node.Place && node.Place->Left == place.Left
                && node.Place->Top == place.Top && node.Role == role)
                found.push_back(&node);
        return found;
    }

    static inline pid_t Windows = 0;
    static inline int WindowsInput = -1;
    static inline TReading* Reading = nullptr;
    static inline std::string Home;
};

TEST_F(AccessibilityTest, EveryWindowAndControlHasItsRoleAndName)
{
    ASSERT_EQ(Reading->Status, 0);
    for (const TAccessibleCase& row : kAccessibleCases) {
        SCOPED_TRACE(std::string(row.Window) + " " + (*row.Control ? row.Control : "window"));
        const TWindowLayout& layout = AccessibleWindow(row.Window);
        const std::vector<const TNode*> found = Find(layout.Caption, PlaceOf(row), RoleName(row.Role));
        if (found.size() != 1) {
            ADD_FAILURE() << found.size() << " objects of role " << RoleName(row.Role) << " at the control's corner";
            continue;
        }
        EXPECT_EQ(found[0]->Name, row.Name);
        EXPECT_EQ(found[0]->States.count("read-only") > 0, row.ReadOnly);
        if (row.Role == TAccessibleRole::Text) {
            EXPECT_TRUE(found[0]->States.count("editable"));
        }
    }
}

TEST_F(AccessibilityTest, NoControlIsLeftOutOrSharesAName)
{
    ASSERT_EQ(Reading->Status, 0);
    std::map<std::string, std::multiset<std::string>> names;
    for (const TNode& node : Reading->Nodes) {
        if (!IsControl(node))
            continue;
        SCOPED_TRACE(node.Window + ": " + node.Role + " \"" + node.Name + "\"");
        EXPECT_FALSE(node.Name.empty());
        names[node.Window].insert(node.Name);
        bool listed = false;
        for (const TAccessibleCase& row : kAccessibleCases)
            listed = listed || (AccessibleWindow(row.Window).Caption == node.Window && node.Name == row.Name);
        EXPECT_TRUE(listed) << "a control the table does not list";
    }
    for (const auto& [window, inWindow] : names)
        for (const std::string& name : inWindow)
            EXPECT_EQ(inWindow.count(name), 1u) << window << ": " << name;
}

// A reader names the panels around the focus as it moves in: only the groups have names, so a
// frame inside a group is not heard as the group a second time.
TEST_F(AccessibilityTest, OnlyTheGroupsAreNamedPanels)
{
    ASSERT_EQ(Reading->Status, 0);
    std::multiset<std::string> named;
    for (const TNode& node : Reading->Nodes)
        if (node.Depth > 0 && node.Role == "panel" && !node.Name.empty())
            named.insert(node.Window + ": " + node.Name);
    std::multiset<std::string> groups;
    for (const TAccessibleCase& row : kAccessibleCases)
        if (row.Role == TAccessibleRole::Group)
            groups.insert(std::string(AccessibleWindow(row.Window).Caption) + ": " + row.Name);
    EXPECT_EQ(named, groups);
}

TEST_F(AccessibilityTest, TheCacheSizeFieldIsASpinButtonWithItsRange)
{
    ASSERT_EQ(Reading->Status, 0);
    const std::vector<const TNode*> found =
        Find(kSettingsLayout.Caption, kSettingsLayout.ClientPlace("SpinEdit1"), "spin button");
    ASSERT_EQ(found.size(), 1u);
    std::istringstream value(found[0]->Value);
    double current = 0, minimum = 0, maximum = 0, step = 0;
    ASSERT_TRUE(value >> current >> minimum >> maximum >> step) << found[0]->Value;
    EXPECT_EQ(current, kAccessibleSpinValue);
    EXPECT_EQ(minimum, kAccessibleSpinMin);
    EXPECT_EQ(maximum, kAccessibleSpinMax);
    EXPECT_EQ(step, kAccessibleSpinStep);
    EXPECT_TRUE(found[0]->States.count("focusable"));
}

// As a reader at the keyboard hears each window: Tab from the first control round to it again,
// then Shift+Tab back, and at every stop the object with the focus is the control the table
// names, with its role, states, number and the keys that reach it.
TEST_F(AccessibilityTest, TabAndShiftTabLandOnEachControlAsTheTableNamesIt)
{
    ASSERT_EQ(Reading->Status, 0);
    for (const TWindowLayout* layout : kAccessibleWindows) {
        SCOPED_TRACE(layout->Name);
        std::vector<std::string> expected;
        const std::size_t stops = layout->TabOrder.size();
        for (std::size_t i = 0; i <= stops; ++i)
            expected.push_back(layout->TabOrder[i % stops]);
        for (std::size_t i = stops; i-- > 0;)
            expected.push_back(layout->TabOrder[i]);
        std::vector<std::vector<std::string>> landed;
        for (const std::vector<std::string>& fields : Reading->Walk)
            if (fields[0] == "stop" && fields.size() == 8 && fields[1] == layout->Caption)
                landed.push_back(fields);
        ASSERT_EQ(landed.size(), expected.size());
        bool spinSeen = false;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::vector<std::string>& stop = landed[i];
            SCOPED_TRACE(std::to_string(i) + " " + stop[2] + " to " + expected[i]);
            const TAccessibleCase* row = nullptr;
            for (const TAccessibleCase& c : kAccessibleCases)
                if (std::string_view(c.Window) == layout->Name && expected[i] == c.Control)
                    row = &c;
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(stop[3], RoleName(row->Role));
            EXPECT_EQ(stop[4], row->Name);
            const std::vector<std::string> states = Split(stop[5], ',');
            const std::set<std::string> held(states.begin(), states.end());
            EXPECT_TRUE(held.count("focused"));
            EXPECT_EQ(held.count("read-only") > 0, row->ReadOnly);
            std::string shortcut = stop[7];
            for (char& c : shortcut)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(shortcut, ShortcutOf(*layout, expected[i]));
            if (row->Role == TAccessibleRole::SpinButton && !spinSeen) {
                spinSeen = true;
                EXPECT_EQ(stop[6], "1000 100 20000 100");
            }
        }
    }
}

// Each change by keys is heard from the object with the focus as the new number.
TEST_F(AccessibilityTest, EachKeyInTheSpinButtonIsHeardAsItsNewNumber)
{
    ASSERT_EQ(Reading->Status, 0);
    std::vector<std::vector<std::string>> heard;
    for (const std::vector<std::string>& fields : Reading->Walk)
        if (fields[0] == "heard")
            heard.push_back(fields);
    const std::vector<std::vector<std::string>> expected = {
        {"heard", "Up", "1100", "1100"}, {"heard", "Down", "1000", "1000"}, {"heard", "5", "10005", "10005"}};
    EXPECT_EQ(heard, expected);
}

// Coming into the folder tree, by Tab or Shift+Tab, a reader hears the folder that is selected,
// and that it is open.
TEST_F(AccessibilityTest, TheTreeTellsItsSelectedFolderWhenItTakesTheFocus)
{
    ASSERT_EQ(Reading->Status, 0);
    const std::string top = Home.substr(Home.rfind('/') + 1);
    const std::vector<std::vector<std::string>> expected(2, {"item", top, "expandable,expanded,selected"});
    std::vector<std::vector<std::string>> items;
    for (const std::vector<std::string>& fields : Reading->Walk)
        if (fields[0] == "item")
            items.push_back(fields);
    EXPECT_EQ(items, expected);
}

TEST_F(AccessibilityTest, ASpinValueSetFromTheBusIsBroughtIntoRangeAndAnnounced)
{
    EXPECT_EQ(Reading->Status, 0);
    EXPECT_EQ(Reading->Rest, (std::vector<std::string>{"value-changed 20000"}));
}

} // namespace
