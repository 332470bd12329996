// The main window driven as a user drives it: clicks, keys and drops, with recording services.
#include "os/Os.h"
#include "tests/ByteNames.h"
#include "tests/LayoutChecks.h"
#include "tests/MainWindowCases.h"
#include "tests/WindowTestKit.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The player path each fixture window gets. The tests compare it with what the recording launcher
// noted, and Help looks for its manual in the same folder, so the man_page.html paths below depend
// on it.
const std::string kPlayer = "/opt/player/mplayer";

// The exact string a movie Play is expected to pass at a cache of 1000, with no check box ticked
// and no extra parameters. A video /d/v.avi with subtitle /d/s.srt ends in -sub "/d/s.srt"
// "/d/v.avi"; an empty subtitle leaves out -sub altogether instead of passing an empty pair of
// quotes. Tests compare whole strings, so order and spacing count.
std::string MovieArgs(const std::string& video, const std::string& subtitle = "")
{
    std::string args = "-cache 1000 -font \"" + SubtitleFontFile() + "\" -subcp cp1250 ";
    if (!subtitle.empty())
        args += "-sub \"" + subtitle + "\" ";
    return args + "\"" + video + "\"";
}

// Encodes with the file name encoding, not plain UTF-8, so the result can be compared with the
// byte strings held in the state and in the launches.
std::string Bytes(const QString& s)
{
    return QFile::encodeName(s).toStdString();
}

// Gives each test its own rig, and lets a table-driven test call Rebuild for each row so that no
// field, flag or recorded launch leaks from one row into the next. The accessors look the rig up
// on every call; a reference kept from before a Rebuild would dangle after it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Rebuild(); }

    // A fresh window with a known player, shown and ready for input.
    void Rebuild()
    {
        // The new rig is fully built before the assignment destroys the old one, so during a
        // Rebuild two windows exist for a moment.
        rig = std::make_unique<TWindowRig>();
        rig->State.PlayerPath = kPlayer;
        window().show();
        // Input and focus tests need a window that is really on the screen. A failure here returns
        // from Rebuild only: when SetUp called it, gtest skips the test body, but a test that
        // calls Rebuild itself carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    Tmain& window() { return *rig->Window; }
    TAppState& state() { return rig->State; }
    std::vector<TLaunch>& launches() { return rig->Launcher.Launches; }

    // Replaces the text by real key events, as a user would, where setText would put it in at
    // once. An empty text just leaves the field cleared, which the row without a video relies on.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<TWindowRig> rig;
};

// ---- layout --------------------------------------------------------------------------------

TEST_F(MainWindowTest, ControlsSitWhereTheyBelongWithTheirCaptions)
{
    ExpectControlsLaidOut(window(), kMainLayout);
    // Nothing was read into the fields: they show what the layout gives them.
    for (const TControlLayout& control : kMainLayout.Controls) {
        // Only edit fields are compared here, because for them the layout's Caption is the text
        // they start with.
        if (control.Kind != TControlKind::Edit)
            continue;
        SCOPED_TRACE(control.Name);
        auto* edit = window().findChild<QLineEdit*>(QString::fromUtf8(control.Name));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), control.Caption);
    }
}

TEST_F(MainWindowTest, WindowIsFixedWithoutMaximiseBox)
{
    ExpectFixedWindow(window(), kMainLayout);
    EXPECT_EQ(window().size(), ClientSize(kMainLayout));
    const Qt::WindowFlags flags = window().windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    // Qt reports -1 for a font whose size was set in pixels, so this also holds the window to a
    // size given in points.
    EXPECT_EQ(window().font().pointSize(), 8);
}

// The window manager would put a new window wherever it likes, often the top left corner; the
// program's own place for it is the middle of the screen, whatever the window was given before.
TEST(MainWindowPlace, OpensCentredOnItsScreenThenStaysWhereItIsPut)
{
    // Built by hand and not through the fixture, because the fixture has already shown its window
    // and this test must move one before its first show. The services and the state are declared
    // ahead of the window, which takes them as arguments, so they are destroyed after it.
    TRecordingLauncher launcher;
    TAnsweringFileDialogs fileDialogs;
    TRecordingMessageBoxes messageBoxes;
    TAppState state;
    Tmain window(state, launcher, fileDialogs, messageBoxes);
    // A place given before the first show, which that show is expected to override.
    window.move(3, 4);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect screen = window.screen()->availableGeometry();
    // Centres are whole pixels, so halving an odd size may put them one apart. A centre at (961,
    // 540) on a screen centred at (960, 540) passes with a distance of 1; (961, 541) gives 2 and
    // fails.
    EXPECT_LE((window.frameGeometry().center() - screen.center()).manhattanLength(), 1)
        << window.frameGeometry().x() << "," << window.frameGeometry().y();

    // Centring belongs to the first show only. If a later show centred the window again, it would
    // jump away from the place the user had given it.
    window.hide();
    window.move(30, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.pos(), QPoint(30, 40));
}

// The positions are fixed, so a wider font would push a caption into its neighbour or cut it.
TEST_F(MainWindowTest, NoCaptionIsClippedAndNoLabelOverlapsItsNeighbour)
{
    for (QLabel* label : window().findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        // Takes the size the text needs in the label's font, not the size of the label, and puts
        // it at the label's place. Both that place and contentsRect are in the parent's
        // coordinates, so they can be compared directly.
        const QRect text(label->pos(), label->fontMetrics().boundingRect(label->text()).size());
        EXPECT_TRUE(label->parentWidget()->contentsRect().contains(text));
        for (QObject* object : label->parentWidget()->children()) {
            // children() also returns objects that are not widgets; the cast turns those into
            // null, and the check below skips them together with the label itself.
            auto* sibling = qobject_cast<QWidget*>(object);
            if (!sibling || sibling == label)
                continue;
            SCOPED_TRACE(sibling->objectName().toStdString());
            EXPECT_FALSE(label->geometry().intersects(sibling->geometry()));
        }
    }
    for (QCheckBox* box : window().findChildren<QCheckBox*>()) {
        SCOPED_TRACE(box->objectName().toStdString());
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        // The room the style leaves for the caption once the tick box and its gap are taken off,
        // so the result follows the style in use and not the full width of the control.
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        // TextShowMnemonic leaves the ampersand that marks the shortcut letter out of the measured
        // width, as it is not drawn.
        const QSize text = box->fontMetrics().size(Qt::TextShowMnemonic, box->text());
        EXPECT_LE(text.width(), room.width());
        EXPECT_LE(text.height(), room.height());
    }
    for (QPushButton* button : window().findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Keeps more than 12 pixels free beside the text: on a button 75 pixels wide the caption
        // must measure less than 63. The raw text is measured, so a shortcut ampersand counts too
        // and makes the check slightly stricter.
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 12);
    }
}

TEST_F(MainWindowTest, EditBoxesHoldAnyLengthAndTheCommandLineFieldIsReadOnlyGrey)
{
    // A QLineEdit holds 32767 characters unless told otherwise and cuts longer text. This path has
    // 3 + 100000 + 4 = 100007, so it comes back whole only from a field whose limit was raised.
    const QString longPath = QStringLiteral("/m/") + QString(100000, u'x') + QStringLiteral(".avi");
    for (QLineEdit* edit : window().findChildren<QLineEdit*>()) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setText(longPath);
        EXPECT_EQ(edit->text(), longPath);
    }
    EXPECT_TRUE(window().Edit3->isReadOnly());
    EXPECT_FALSE(window().Edit1->isReadOnly());
    const QColor face = window().palette().color(QPalette::Button);
    EXPECT_EQ(window().Edit3->palette().color(QPalette::Base), face);
    // Without this contrast the check above would also pass under a palette that paints every
    // field in the button colour.
    EXPECT_NE(window().Edit1->palette().color(QPalette::Base), face);
}

TEST_F(MainWindowTest, FocusStartsInTheVideoFieldAndTabFollowsTheForm)
{
    // Keyboard focus goes to the active window only, so the tab order cannot be followed until
    // activation has taken effect.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    ExpectTabOrder(kMainLayout);
}

TEST_F(MainWindowTest, AltWithACaptionsLetterReachesItsControl)
{
    // The helper is handed a way to bring the window to the front, since shortcuts reach only an
    // active window. The ASSERT inside leaves just the lambda, not the test.
    ExpectShortcuts(window(), kMainLayout, [this] {
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    });
}

// A Load button's dialog is readied when the pointer comes onto the button or the focus reaches
// it, and only then: a window no one goes near readies nothing.
TEST_F(MainWindowTest, ALoadButtonReadiesItsDialogWhenThePointerOrTheFocusComesToIt)
{
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // Runs whatever start-up queued, so that a dialog readied by a posted event would already be
    // recorded when the next line expects none.
    QApplication::processEvents();
    EXPECT_TRUE(rig->FileDialogs.Readied.empty());

    enum class TWay { Pointer, Focus };
    // The rows hold pointers to members, so each can name a button and the dialog that belongs to
    // it without a window; they are applied to the window further down.
    const struct {
        const char* name;
        QPushButton* Tmain::*button;
        TWay way;
        TOpenDialog Tmain::*dialog;
    } rows[] = {
        {"the pointer on the video's Load", &Tmain::Button1, TWay::Pointer, &Tmain::OpenDialog1},
        {"the focus on the video's Load", &Tmain::Button1, TWay::Focus, &Tmain::OpenDialog1},
        {"the pointer on the subtitle's Load", &Tmain::Button2, TWay::Pointer, &Tmain::OpenDialog2},
        {"the focus on the subtitle's Load", &Tmain::Button2, TWay::Focus, &Tmain::OpenDialog2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Focus and pointer are parked on a field first, so that reaching the button is a real
        // arrival in every row, also when the row before used the same button. The record is
        // cleared only afterwards, which keeps the parking itself out of it.
        window().Edit4->setFocus();
        QTest::mouseMove(window().Edit4);
        rig->FileDialogs.Readied.clear();
        QPushButton* button = window().*row.button;
        if (row.way == TWay::Pointer)
            QTest::mouseMove(button);
        else
            button->setFocus(Qt::TabFocusReason);
        // Focus and pointer events may be delivered later through the event loop, so the test
        // waits for the record to fill. It also guards front() below, which must not be called on
        // an empty list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig->FileDialogs.Readied.empty(); }));
        // Compared by address: it must be this window's own dialog object for the button, readied
        // with this window as its owner, and not just a dialog with equal contents.
        const std::pair<const TOpenDialog*, void*> readied{&(window().*row.dialog), &window()};
        EXPECT_EQ(rig->FileDialogs.Readied.front(), readied);
        EXPECT_TRUE(rig->FileDialogs.Asked.empty()) << "readying is not showing";
    }
}

// ---- movie Play ----------------------------------------------------------------------------

TEST_F(MainWindowTest, MoviePlayStartsThePlayerWithEveryChoiceAndShowsTheString)
{
    Type(window().Edit1, QStringLiteral("/films/my film.avi"));
    Type(window().Edit2, QStringLiteral("/films/my film.srt"));
    Type(window().Edit4, QStringLiteral("-aspect 16:9"));
    QTest::mouseClick(window().CheckBox1, Qt::LeftButton);
    QTest::mouseClick(window().CheckBox2, Qt::LeftButton);
    QTest::mouseClick(window().CheckBox3, Qt::LeftButton);
    // A value other than the 1000 seen in the other tests, so a cache size fixed in the code could
    // not pass. The flag on the next line starts out true to show that a movie Play clears it.
    state().CacheSize = 4000;
    state().SubtitleDropped = true;

    QTest::mouseClick(window().Button3, Qt::LeftButton);

    // The order is part of the check: the switches of the check boxes, the cache size, the
    // parameters from Edit4, then font and code page, the subtitle, and the video at the very end.
    // Both names contain a space and so must be quoted.
    const std::string expected = "-fs -ontop -vf pp=lb -cache 4000 -aspect 16:9 -font \"" + SubtitleFontFile()
                                 + "\" -subcp cp1250 -sub \"/films/my film.srt\" \"/films/my film.avi\"";
    EXPECT_EQ(launches(), (std::vector<TLaunch>{{kPlayer, expected}}));
    EXPECT_EQ(Bytes(window().Edit3->text()), expected);
    EXPECT_EQ(state().CommandLine, expected);
    EXPECT_EQ(state().VideoFile, "/films/my film.avi");
    EXPECT_EQ(state().SubtitleFile, "/films/my film.srt");
    EXPECT_FALSE(state().SubtitleDropped);

    // Every Play starts another player.
    QTest::mouseClick(window().Button3, Qt::LeftButton);
    EXPECT_EQ(launches().size(), 2u);
}

// What a tooltip shows when the pointer rests on the widget: markup as its text, anything else
// as it stands.
std::string ShownToolTip(QWidget* widget)
{
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &rest);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return Bytes(Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip);
}

// The video comes last in the string, so the field shows the string's end and its tooltip the
// whole of it; a field the program fills with a file name shows the name's start.
TEST_F(MainWindowTest, CommandLineFieldShowsItsEndAndHoldsTheWholeStringInItsTooltip)
{
    const std::string video = "/films/" + std::string(300, 'x') + ".avi";
    struct Row {
        const char* name;
        // Each step takes the rig as an argument because the table is built before Rebuild
        // replaces the fixture's rig; one captured here would be gone by the time the step runs.
        std::function<void(TWindowRig&)> play;
    };
    // The name with markup holds a tag, an entity and two spaces in a row. Put unescaped into a
    // rich tooltip, the tag would vanish, the entity would become one character and the spaces
    // would shrink to one, so the comparison with the command line would fail.
    const Row rows[] = {
        {"a loaded video played",
         [&](TWindowRig& rig) {
             // The answer has to be set before the click, because the recording dialogs return it
             // as the file the user chose.
             rig.FileDialogs.Answer = video;
             rig.Window->Button1Click();
             rig.Window->Button3Click();
         }},
        {"a dropped video", [&](TWindowRig& rig) { rig.Window->HandleDroppedFiles({video}); }},
        {"a name that looks like markup",
         [](TWindowRig& rig) { rig.Window->HandleDroppedFiles({"/films/<b>Tom &amp;  Jerry</b>.avi"}); }},
        {"a URL played",
         [](TWindowRig& rig) {
             rig.Window->Edit5->setText(QStringLiteral("http://radio/") + QString(300, u'y'));
             rig.Window->Button6Click();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rebuild();
        row.play(*rig);
        QLineEdit* shown = window().Edit3;
        // An empty command line would equal an empty tooltip, and the row would then pass without
        // showing anything.
        ASSERT_FALSE(state().CommandLine.empty());
        EXPECT_EQ(ShownToolTip(shown), state().CommandLine);
        // Heard once: by its name and its text, with no description that says the string again.
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(shown);
        EXPECT_EQ(heard->text(QAccessible::Name), QStringLiteral("Player command line"));
        EXPECT_EQ(Bytes(heard->text(QAccessible::Value)), state().CommandLine);
        EXPECT_EQ(heard->text(QAccessible::Description), QString());
        // A line edit scrolls to keep its cursor in view, so the cursor position tells which part
        // is shown: at the text's length it is the end, and at 0, as expected of Edit1, the start.
        EXPECT_EQ(shown->cursorPosition(), shown->text().size());
        EXPECT_EQ(window().Edit1->cursorPosition(), 0);
    }
}

// The objects that say a line to a screen reader as they come to show, as they stand now.
std::vector<QWidget*> Notices(QWidget& window)
{
    std::vector<QWidget*> notices;
    for (QWidget* child : window.findChildren<QWidget*>())
        if (QAccessible::queryAccessibleInterface(child)->role() == QAccessible::Notification)
            notices.push_back(child);
    return notices;
}

// A reader hears what Play started without the focus moving off the control the user is on.
TEST_F(MainWindowTest, AStartedPlayerIsToldToAScreenReaderWhereTheFocusIs)
{
    struct Row {
        const char* name;
        std::function<void(Tmain&)> play;
        // Which field should still have the focus after the row's step; null stands for Button3.
        // It is a function and not a pointer to a field because the row's window does not exist
        // yet when the table is built.
        QLineEdit* (*focus)(Tmain&);
        std::string told;
    };
    const Row rows[] = {
        {"Play movie pressed by Space",
         [](Tmain& w) {
             w.Button3->setFocus();
             QTest::keyClick(w.Button3, Qt::Key_Space);
         },
         nullptr, "Started mplayer: " + MovieArgs("/films/a.avi")},
        {"Enter in the video field",
         [](Tmain& w) {
             w.Edit1->setFocus();
             QTest::keyClick(w.Edit1, Qt::Key_Return);
         },
         [](Tmain& w) { return w.Edit1; }, "Started mplayer: " + MovieArgs("/films/a.avi")},
        {"Enter in the URL field",
         [](Tmain& w) {
             w.Edit5->setFocus();
             QTest::keyClick(w.Edit5, Qt::Key_Return);
         },
         [](Tmain& w) { return w.Edit5; }, "Started mplayer: -cache 1000 http://radio/a"},
        {"Play with no video starts nothing and says nothing",
         [](Tmain& w) {
             w.Edit1->clear();
             QTest::mouseClick(w.Button3, Qt::LeftButton);
         },
         nullptr, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rebuild();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        // Both fields are filled in every row, so playing from the wrong one would give a
        // different line and not silence.
        window().Edit1->setText(QStringLiteral("/films/a.avi"));
        window().Edit5->setText(QStringLiteral("http://radio/a"));
        row.play(window());
        // That it is said as it shows is heard through the bus, in accessibility_test.
        std::vector<std::string> told;
        for (QWidget* notice : Notices(window())) {
            if (notice->isVisible())
                told.push_back(Bytes(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name)));
            // Told, never seen: the window looks as it did.
            EXPECT_TRUE(notice->size().isEmpty());
        }
        // An empty text in the row means that no line at all may be told. Otherwise exactly one is
        // allowed, so a line told twice fails as well.
        EXPECT_EQ(told, row.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.told});
        // Button3 is the default because the rows without a focus function either set the focus
        // there or click it. The cast gives both branches of the choice a common type.
        QWidget* stays = row.focus ? static_cast<QWidget*>(row.focus(window())) : window().Button3;
        EXPECT_EQ(QApplication::focusWidget(), stays);
    }
}

TEST_F(MainWindowTest, MoviePlayWithoutVideoOrPlayerDoesNothingAndKeepsTheShownString)
{
    struct Row {
        const char* name;
        QString video;
        std::string player;
    };
    const Row rows[] = {
        {"no player path", QStringLiteral("/films/a.avi"), ""},
        {"no video", QString(), kPlayer},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rebuild();
        // A Play that works comes first, so that the field holds a string whose survival can be
        // checked. Its launch is then cleared, so the empty list expected later speaks only of the
        // second Play.
        Type(window().Edit1, QStringLiteral("/films/earlier.avi"));
        QTest::mouseClick(window().Button3, Qt::LeftButton);
        const QString shown = window().Edit3->text();
        ASSERT_FALSE(shown.isEmpty());
        launches().clear();

        state().PlayerPath = row.player;
        state().SubtitleDropped = true;
        Type(window().Edit1, row.video);
        Type(window().Edit2, QStringLiteral("/films/b.srt"));
        QTest::mouseClick(window().Button3, Qt::LeftButton);

        EXPECT_TRUE(launches().empty());
        EXPECT_EQ(window().Edit3->text(), shown);
        // The state and the field part ways here: the stored command line is emptied while Edit3
        // goes on showing the earlier one. The names typed and the cleared drop flag are stored
        // all the same, though nothing starts.
        EXPECT_EQ(state().CommandLine, "");
        EXPECT_EQ(state().VideoFile, Bytes(row.video));
        EXPECT_EQ(state().SubtitleFile, "/films/b.srt");
        EXPECT_FALSE(state().SubtitleDropped);
    }
}

// ---- the Enter key -------------------------------------------------------------------------

TEST_F(MainWindowTest, EnterPlaysFromTheFieldItWasPressedIn)
{
    enum class Plays { Movie, Url, Nothing };
    struct Row {
        const char* name;
        QLineEdit* Tmain::*edit;
        // Qt has two codes for this key: Key_Return for the main one and Key_Enter for the keypad,
        // the latter sent with KeypadModifier. The rows cover both, and modifiers are expected to
        // make no difference.
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Plays plays;
    };
    const Row rows[] = {
        {"Return in the video field", &Tmain::Edit1, Qt::Key_Return, Qt::NoModifier, Plays::Movie},
        {"Return in the subtitle field", &Tmain::Edit2, Qt::Key_Return, Qt::NoModifier, Plays::Movie},
        {"Return in the parameters field", &Tmain::Edit4, Qt::Key_Return, Qt::NoModifier, Plays::Movie},
        {"keypad Enter in the video field", &Tmain::Edit1, Qt::Key_Enter, Qt::KeypadModifier, Plays::Movie},
        {"Shift+Return", &Tmain::Edit2, Qt::Key_Return, Qt::ShiftModifier, Plays::Movie},
        {"Ctrl+Return", &Tmain::Edit1, Qt::Key_Return, Qt::ControlModifier, Plays::Movie},
        {"Alt+Return", &Tmain::Edit4, Qt::Key_Return, Qt::AltModifier, Plays::Movie},
        {"Return in the URL field", &Tmain::Edit5, Qt::Key_Return, Qt::NoModifier, Plays::Url},
        {"Ctrl+Enter in the URL field", &Tmain::Edit5, Qt::Key_Enter, Qt::ControlModifier, Plays::Url},
        {"Return in the command-line field", &Tmain::Edit3, Qt::Key_Return, Qt::NoModifier, Plays::Nothing},
        {"another key in the video field", &Tmain::Edit1, Qt::Key_Space, Qt::NoModifier, Plays::Nothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rebuild();
        // A video, a URL and a marker in the command-line field are all in place for every row, so
        // a key that plays the wrong thing, or plays when it should not, shows up in the launches
        // or in the replaced marker.
        window().Edit1->setText(QStringLiteral("/films/a.avi"));
        window().Edit5->setText(QStringLiteral("http://radio/x"));
        window().Edit3->setText(QStringLiteral("before"));

        QTest::keyClick(window().*row.edit, row.key, row.modifiers);

        switch (row.plays) {
        case Plays::Movie:
            EXPECT_EQ(launches(), (std::vector<TLaunch>{{kPlayer, MovieArgs("/films/a.avi")}}));
            break;
        case Plays::Url:
            EXPECT_EQ(launches(), (std::vector<TLaunch>{{kPlayer, "-cache 1000 http://radio/x"}}));
            break;
        case Plays::Nothing:
            EXPECT_TRUE(launches().empty());
            EXPECT_EQ(window().Edit3->text().toStdString(), "before");
            break;
        }
    }
}

TEST_F(MainWindowTest, EnterIsPassedOnAndEveryRepeatPlaysAgain)
{
    window().Edit1->setText(QStringLiteral("/films/a.avi"));
    // Counts the field's own signal. It fires only if the key still reaches the line edit after
    // the window has acted on it, which is how the test sees that Enter is not swallowed.
    QSignalSpy returnPressed(window().Edit1, &QLineEdit::returnPressed);

    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(window().Edit1, &first);
    for (int i = 0; i < 3; ++i) {
        // The final true marks the event as an auto-repeat, as when the key is held down; that is
        // why these events are built by hand. One press and three repeats make the four launches
        // and four signals expected below.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(window().Edit1, &repeat);
    }

    EXPECT_EQ(launches().size(), 4u);
    EXPECT_EQ(returnPressed.count(), 4);
}

TEST_F(MainWindowTest, EnterOnAFocusedButtonClicksIt)
{
    // The recording launcher is told which documents exist. The manual being opened shows that the
    // button's own action ran, and the expected path carries the quotes Help puts around it.
    rig->Launcher.ExistingDocuments = {"/opt/player/man_page.html"};
    QTest::keyClick(window().Button5, Qt::Key_Return);
    EXPECT_EQ(rig->Launcher.Documents, std::vector<std::string>{"\"/opt/player/man_page.html\""});
}

// ---- URL Play and Help ---------------------------------------------------------------------

TEST_F(MainWindowTest, UrlPlayPassesTheUrlAsTypedWithTheCacheSize)
{
    state().CacheSize = 250;
    // Set so that the end of the test can show a difference from the movie Play: playing a URL
    // leaves this flag as it was.
    state().SubtitleDropped = true;
    // The space is deliberate. The URL goes into the string as typed, with neither quotes nor
    // escaping, unlike the file names of a movie Play.
    Type(window().Edit5, QStringLiteral("http://radio/a b"));
    QTest::mouseClick(window().Button6, Qt::LeftButton);

    EXPECT_EQ(launches(), (std::vector<TLaunch>{{kPlayer, "-cache 250 http://radio/a b"}}));
    EXPECT_EQ(window().Edit3->text().toStdString(), "-cache 250 http://radio/a b");
    EXPECT_EQ(state().CommandLine, "-cache 250 http://radio/a b");
    EXPECT_TRUE(state().SubtitleDropped);
}

TEST_F(MainWindowTest, UrlPlayWithAnEmptyUrlClearsTheStringButKeepsItShown)
{
    Type(window().Edit5, QStringLiteral("http://radio/a"));
    QTest::mouseClick(window().Button6, Qt::LeftButton);
    launches().clear();

    // The first Play left a string in both places. With no URL the second one empties the state's
    // copy only, so the field still shows what was last started.
    window().Edit5->clear();
    QTest::mouseClick(window().Button6, Qt::LeftButton);

    EXPECT_TRUE(launches().empty());
    EXPECT_EQ(state().CommandLine, "");
    EXPECT_EQ(window().Edit3->text().toStdString(), "-cache 1000 http://radio/a");
}

TEST_F(MainWindowTest, UrlPlayWithoutPlayerShowsTheStringAndStartsNothing)
{
    // Here the two kinds of Play differ: without a player a movie Play stores an empty string,
    // while a URL Play still builds its string, stores it and shows it, and just starts nothing.
    state().PlayerPath.clear();
    Type(window().Edit5, QStringLiteral("http://radio/a"));
    QTest::mouseClick(window().Button6, Qt::LeftButton);

    EXPECT_TRUE(launches().empty());
    EXPECT_EQ(window().Edit3->text().toStdString(), "-cache 1000 http://radio/a");
    EXPECT_EQ(state().CommandLine, "-cache 1000 http://radio/a");
}

TEST_F(MainWindowTest, HelpOpensTheManualBesideThePlayer)
{
    // Help puts man_page.html in place of the player's file name. From /opt/player/mplayer that
    // gives /opt/player/man_page.html, and from a cleared path, which has no folder,
    // /man_page.html. Both are listed as existing, so each click has something to open.
    rig->Launcher.ExistingDocuments = {"/opt/player/man_page.html", "/man_page.html"};
    QTest::mouseClick(window().Button5, Qt::LeftButton);
    state().PlayerPath.clear();
    QTest::mouseClick(window().Button5, Qt::LeftButton);

    EXPECT_EQ(rig->Launcher.Documents,
              (std::vector<std::string>{"\"/opt/player/man_page.html\"", "\"/man_page.html\""}));
    EXPECT_TRUE(launches().empty());
}

// Debian's mplayer ships no man_page.html: Help falls back to the manuals Debian installs, in
// this order, and says so where the desktop can show none of them.
TEST_F(MainWindowTest, HelpShowsTheFirstManualThisDesktopCanShowAndElseSaysSo)
{
    const std::string beside = "/opt/player/man_page.html";
    const std::string html = "/usr/share/doc/mplayer/HTML/en/index.html";
    const std::string manPage = "/usr/share/man/man1/mplayer.1.gz";
    const TMessage noManual{TMessageOwner::MainWindow, "kadrix",
                            "The mplayer manual cannot be shown on this desktop.\n"
                            "Read it in a terminal with: man mplayer",
                            TMessageIcon::None};
    struct Row {
        const char* what;
        // The first two sets tell the recording launcher what this desktop has; the fields after
        // them are what Help must then have asked of it. Files and links are recorded apart, as a
        // man: address is not a file.
        std::set<std::string> existing;
        std::set<std::string> openableLinks;
        std::vector<std::string> documents;
        std::vector<std::string> links;
        bool tells;
    };
    // The man page counts only when the page exists and something can open man: links, so two rows
    // take away one of the two each. The file beside the player is expected in quotes, the
    // installed HTML manual without them.
    const Row rows[] = {
        {"the manual beside the player comes first", {beside, html, manPage}, {"man:mplayer"},
         {"\"" + beside + "\""}, {}, false},
        {"no manual beside it, but the HTML manual", {html, manPage}, {"man:mplayer"}, {html}, {}, false},
        {"the HTML manual without a man page or viewer", {html}, {}, {html}, {}, false},
        {"no HTML manual: the man page in the help viewer", {manPage}, {"man:mplayer"}, {}, {"man:mplayer"}, false},
        {"a man page, but nothing that shows man: links", {manPage}, {}, {}, {}, true},
        {"a help viewer, but no man page for it", {}, {"man:mplayer"}, {}, {}, true},
        {"another folder's manual is not the player's", {"/usr/bin/man_page.html"}, {}, {}, {}, true},
        {"nothing at all", {}, {}, {}, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rebuild();
        rig->Launcher.ExistingDocuments = row.existing;
        rig->Launcher.OpenableLinks = row.openableLinks;

        QTest::mouseClick(window().Button5, Qt::LeftButton);

        EXPECT_EQ(rig->Launcher.Documents, row.documents);
        EXPECT_EQ(rig->Launcher.Links, row.links);
        EXPECT_TRUE(launches().empty());
        // Compares the whole list, so a row that opens a manual must show no box, and the others
        // must show exactly one, with this owner and wording.
        EXPECT_EQ(rig->MessageBoxes.Shown, row.tells ? std::vector<TMessage>{noManual} : std::vector<TMessage>{});
    }
}

// ---- Load buttons --------------------------------------------------------------------------

TEST_F(MainWindowTest, LoadingAVideoFillsItsFieldAndStartsTheSubtitleDialogBesideIt)
{
    state().MovieDir = "/films";
    // Both dialogs start in the same folder, so the change after the video is loaded can be seen
    // in the subtitle dialog.
    window().OpenDialog1.InitialDir = "/films";
    window().OpenDialog2.InitialDir = "/films";
    rig->FileDialogs.Answer = "/films/new/my film.avi";

    QTest::mouseClick(window().Button1, Qt::LeftButton);

    ASSERT_EQ(rig->FileDialogs.Asked.size(), 1u);
    // Refers into the recorder's list. The second Load adds another entry, which may move the list
    // in memory, so this reference is not used after that click and the later checks index the
    // list afresh.
    const TOpenDialog& asked = rig->FileDialogs.Asked[0];
    EXPECT_EQ(asked.Filter, "supported files|*.avi;*.mpg;*.mpeg;*.mov;*.m2v;*.wmv;*.asf;*.rm;*.mkv;*.vob;*.avs"
                            "|all files (*.*)|*.*");
    EXPECT_EQ(asked.InitialDir, "/films");
    EXPECT_EQ(rig->FileDialogs.Owners[0], static_cast<void*>(&window()));
    EXPECT_EQ(window().Edit1->text().toStdString(), "/films/new/my film.avi");
    EXPECT_EQ(window().OpenDialog1.FileName, "/films/new/my film.avi");

    rig->FileDialogs.Answer = "/subs/my film.srt";
    QTest::mouseClick(window().Button2, Qt::LeftButton);

    ASSERT_EQ(rig->FileDialogs.Asked.size(), 2u);
    EXPECT_EQ(rig->FileDialogs.Asked[1].Filter, "subtitles (*.sub;*.txt;*.srt)|*.sub;*.txt;*.srt|all files (*.*)|*.*");
    // The subtitle dialog is given the full name of the chosen video as its starting place, not
    // just the folder the video is in.
    EXPECT_EQ(rig->FileDialogs.Asked[1].InitialDir, "/films/new/my film.avi");
    EXPECT_EQ(window().Edit2->text().toStdString(), "/subs/my film.srt");
    EXPECT_EQ(window().Edit1->text().toStdString(), "/films/new/my film.avi");
    EXPECT_FALSE(state().SubtitleDropped);
    EXPECT_TRUE(launches().empty());
}

TEST_F(MainWindowTest, CancellingALoadDialogChangesNothing)
{
    window().Edit1->setText(QStringLiteral("/films/a.avi"));
    window().Edit2->setText(QStringLiteral("/films/a.srt"));
    window().OpenDialog2.InitialDir = "/films";
    // No answer stands for a cancelled dialog.
    rig->FileDialogs.Answer.reset();

    QTest::mouseClick(window().Button1, Qt::LeftButton);
    QTest::mouseClick(window().Button2, Qt::LeftButton);

    // Shows that both dialogs were really asked, so the unchanged fields below are the result of
    // cancelling and not of clicks that did nothing.
    EXPECT_EQ(rig->FileDialogs.Asked.size(), 2u);
    EXPECT_EQ(window().Edit1->text().toStdString(), "/films/a.avi");
    EXPECT_EQ(window().Edit2->text().toStdString(), "/films/a.srt");
    EXPECT_EQ(window().OpenDialog2.InitialDir, "/films");
}

// ---- Settings ------------------------------------------------------------------------------

TEST_F(MainWindowTest, SettingsShowsItsDialogModallyOnceThereIsOne)
{
    // No settings dialog has been handed over yet, so the click must simply return, with nothing
    // modal left behind.
    QTest::mouseClick(window().Button4, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QDialog dialog(&window());
    TQtModalDialog settings;
    settings.Dialog = &dialog;
    window().MainWindow().SetSettingsDialog(&settings);
    QWidget* modal = nullptr;
    // Has to be queued before the click: a modal dialog keeps the click from returning until it
    // closes. The timer fires inside the dialog's own event loop, notes which widget is modal and
    // then rejects it, which lets the click return.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget();
        dialog.reject();
    });
    QTest::mouseClick(window().Button4, Qt::LeftButton);

    EXPECT_EQ(modal, &dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The dialogs as the program makes them, once the main window is on its way to the screen:
// Settings shows the settings dialog, its second Select the picker over it, and its OK points
// both Load dialogs at the movie folder it stored.
TEST(ProgramWindows, TheProgramsDialogsAreWiredToTheMainWindow)
{
    TProgramRig rig;
    EXPECT_EQ(rig.Windows.Settings(), nullptr) << "made before the loop ran";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.Window));
    // The dialogs are made only once events are processed, so the loop is run until Settings()
    // gives one. The references below are taken after that, as the pointer is null before.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return rig.Windows.Settings() != nullptr;
    }));
    Tsettings& settings = *rig.Windows.Settings();
    Tsetdir& setdir = *rig.Windows.Picker();
    QWidget* picker = nullptr;
    // Two modal loops are nested here. This timer fires inside the Settings dialog and queues
    // another before clicking Button2, because that click blocks in the picker's loop. The inner
    // timer runs there and rejects the picker, the click returns, and only then is the new folder
    // typed and OK pressed, which ends the outer loop too.
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(QApplication::activeModalWidget(), &settings);
        QTimer::singleShot(0, [&] {
            picker = QApplication::activeModalWidget();
            setdir.reject();
        });
        QTest::mouseClick(settings.Button2, Qt::LeftButton);
        settings.Edit2->setText(QStringLiteral("/new films"));
        QTest::mouseClick(settings.OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(rig.Window->Button4, Qt::LeftButton);
    EXPECT_EQ(picker, &setdir);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The folder has to be stored before the checks on the Load dialogs mean anything, so the test
    // stops here otherwise.
    ASSERT_EQ(rig.State.MovieDir, "/new films");

    // Both Loads are cancelled, since only the starting folder each dialog was asked with matters.
    // A chosen video would also move the subtitle dialog's start away from the stored folder.
    rig.FileDialogs.Answer.reset();
    QTest::mouseClick(rig.Window->Button1, Qt::LeftButton);
    QTest::mouseClick(rig.Window->Button2, Qt::LeftButton);
    ASSERT_EQ(rig.FileDialogs.Asked.size(), 2u);
    EXPECT_EQ(rig.FileDialogs.Asked[0].InitialDir, "/new films");
    EXPECT_EQ(rig.FileDialogs.Asked[1].InitialDir, "/new films");
}

// ---- dropped files -------------------------------------------------------------------------

using TDrop = std::vector<QString>;

// Drops as the desktop does: onto the window's surface at pos, entering first.
bool DropOnto(Tmain& window, const TDrop& files, QPoint pos = {300, 250})
{
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    QMimeData mime;
    mime.setUrls(urls);
    // Events go to the native window and not to the widget, so Qt itself finds the widget under
    // pos and passes them on, as it does for a real drag. The handle exists only once the window
    // has been created, so the window must have been shown first.
    QWindow* surface = window.windowHandle();
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &enter);
    // A refused drag gets a leave and no drop, as on a desktop, so false means that the window
    // never saw the files dropped. A test that wants a drop delivered after a refusal has to send
    // the events itself.
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(surface, &leave);
        return false;
    }
    QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &drop);
    return drop.isAccepted();
}

// The same rows the window's behaviour is checked against, here through real drag events.
TEST_F(MainWindowTest, DroppedFilesFillTheFieldsAndPlay)
{
    for (const TDropCase& row : kDropCases) {
        SCOPED_TRACE(row.name);
        Rebuild();
        window().Edit1->setText(FromBytes(kTypedVideo));
        window().Edit2->setText(FromBytes(kTypedSubtitle));

        // A row may hold several drops in a row onto the same window, so what an earlier one left
        // in the fields and in the flag carries over to the next. The fields are checked only
        // after the last.
        for (const TDroppedFiles& files : row.drops) {
            TDrop drop;
            for (const std::string& file : files)
                drop.push_back(FromBytes(file));
            EXPECT_EQ(DropOnto(window(), drop), drop.size() <= 2) << "a drag of three is refused as it enters";
        }

        EXPECT_EQ(ToBytes(window().Edit1->text()), row.edit1);
        EXPECT_EQ(ToBytes(window().Edit2->text()), row.edit2);
        if (row.plays) {
            // An empty edit2 makes MovieArgs leave out -sub, so rows with and without a subtitle
            // share this comparison. One launch is allowed for the whole row, however many drops
            // it holds.
            EXPECT_EQ(launches(), (std::vector<TLaunch>{{kPlayer, MovieArgs(row.edit1, row.edit2)}}));
        } else {
            EXPECT_TRUE(launches().empty());
        }
        EXPECT_EQ(state().SubtitleDropped, row.subtitleDroppedAfter);
    }
}

TEST_F(MainWindowTest, TwoDroppedSubtitlesWithoutVideoPlayNothing)
{
    // The drop is accepted although nothing can be played from it. Of the two subtitles the later
    // one ends up in the field, and the flag is expected to stay false.
    EXPECT_TRUE(DropOnto(window(), {"/d/a.srt", "/d/b.sub"}));
    EXPECT_EQ(window().Edit2->text().toStdString(), "/d/b.sub");
    EXPECT_TRUE(launches().empty());
    EXPECT_FALSE(state().SubtitleDropped);
}

TEST_F(MainWindowTest, PlayForgetsADroppedSubtitleSoALaterLoneVideoEmptiesIt)
{
    // The flag decides what a later lone video does to the subtitle field. Play clears it, so the
    // video dropped afterwards starts without s.srt: Edit2 is emptied and the last launch has no
    // -sub.
    EXPECT_TRUE(DropOnto(window(), {"/d/s.srt"}));
    Type(window().Edit1, QStringLiteral("/d/typed.avi"));
    QTest::mouseClick(window().Button3, Qt::LeftButton);
    EXPECT_FALSE(state().SubtitleDropped);

    EXPECT_TRUE(DropOnto(window(), {"/d/v.avi"}));
    EXPECT_EQ(window().Edit2->text().toStdString(), "");
    EXPECT_EQ(launches().back(), (TLaunch{kPlayer, MovieArgs("/d/v.avi")}));
}

TEST_F(MainWindowTest, FilesDroppedOnAnEditBoxGoToTheWindow)
{
    // The drop position is in window coordinates, so the field's centre is converted. A line edit
    // takes drops of its own by default, which would put the text into the field instead of
    // sorting the files by kind.
    const QPoint onEdit1 = window().Edit1->mapTo(&window(), window().Edit1->rect().center());
    EXPECT_TRUE(DropOnto(window(), {"/d/s.srt", "/d/v.avi"}, onEdit1));
    EXPECT_EQ(window().Edit1->text().toStdString(), "/d/v.avi");
    EXPECT_EQ(window().Edit2->text().toStdString(), "/d/s.srt");
    EXPECT_EQ(launches().size(), 1u);
}

TEST_F(MainWindowTest, ADragOfAnythingButLocalFilesIsRefusedAndChangesNothing)
{
    struct Row {
        const char* name;
        QList<QUrl> urls;
        QString text;
    };
    const Row rows[] = {
        {"a web address", {QUrl(QStringLiteral("http://host/v.avi"))}, {}},
        {"a local file and a web address",
         {QUrl::fromLocalFile(QStringLiteral("/d/v.avi")), QUrl(QStringLiteral("http://host/s.srt"))}, {}},
        {"plain text", {}, QStringLiteral("/d/v.avi")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rebuild();
        window().Edit1->setText(QStringLiteral("/old/v.avi"));
        QMimeData mime;
        // Urls and text are set only where the row has them, so the plain-text row carries no url
        // list at all, even though its text looks like a path.
        if (!row.urls.isEmpty())
            mime.setUrls(row.urls);
        if (!row.text.isEmpty())
            mime.setText(row.text);

        // Sent to the window itself and not through DropOnto, which would stop after the refusal;
        // only this way can the drop below still arrive.
        QDragEnterEvent enter({300, 250}, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &enter);
        EXPECT_FALSE(enter.isAccepted());
        // Even a drop delivered regardless must be ignored.
        QDropEvent drop({300, 250}, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &drop);

        EXPECT_FALSE(drop.isAccepted());
        EXPECT_EQ(window().Edit1->text().toStdString(), "/old/v.avi");
        EXPECT_EQ(window().Edit2->text().toStdString(), "");
        EXPECT_TRUE(launches().empty());
    }
}

// A drag as a file manager sends it, text/uri-list lines. Only names on this machine are files to
// play: a NUL (which no name holds, and which would cut it short), another host's file, or a
// name relative to nothing refuse the whole drag; an empty host and localhost are this machine.
TEST_F(MainWindowTest, FileUrlsNotOfThisMachineRefuseTheWholeDrag)
{
    const struct {
        const char* name;
        // The raw list as it comes over the drag, not QUrl objects, so odd spellings reach the
        // window's own parsing unchanged. Escapes are decoded there: %01 becomes the single byte 1
        // inside the name and is kept, while %00 refuses the drag.
        QByteArray uris;
        const char* edit1; // nullptr: refused
    } rows[] = {
        {"a NUL in the name", "file:///d/v%00.avi\r\n", nullptr},
        {"a NUL in the second name", "file:///d/s.srt\r\nfile:///d/v.avi%00.srt\r\n", nullptr},
        {"another host's file", "file://otherhost/d/v.avi\r\n", nullptr},
        {"another host's file beside a local one", "file:///d/s.srt\r\nfile://otherhost/d/v.avi\r\n", nullptr},
        {"a name relative to nothing", "file:v.avi\r\n", nullptr},
        {"a path relative to nothing", "file:d/v.avi\r\n", nullptr},
        {"an empty host", "file:///d/v.avi\r\n", "/d/v.avi"},
        {"no host at all", "file:/d/v.avi\r\n", "/d/v.avi"},
        {"localhost", "file://localhost/d/v.avi\r\n", "/d/v.avi"},
        {"localhost in capitals", "file://LOCALHOST/d/v.avi\r\n", "/d/v.avi"},
        {"an escaped byte that is no NUL", "file:///d/v%01.avi\r\n", "/d/v\x01.avi"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rebuild();
        window().Edit1->setText(QStringLiteral("/old/v.avi"));
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), row.uris);

        QDragEnterEvent enter({300, 250}, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &enter);
        EXPECT_EQ(enter.isAccepted(), row.edit1 != nullptr);
        // A refused drag is ignored even where its drop is delivered regardless.
        QDropEvent drop({300, 250}, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &drop);

        EXPECT_EQ(drop.isAccepted(), row.edit1 != nullptr);
        // A refused drag must leave the old name in place. A list with one good name and one bad
        // one is refused as a whole, so the good one must not appear here either.
        EXPECT_EQ(ToBytes(window().Edit1->text()), row.edit1 ? row.edit1 : "/old/v.avi");
        EXPECT_EQ(launches().size(), row.edit1 ? 1u : 0u);
        if (row.edit1 && !launches().empty()) {
            EXPECT_EQ(launches().back(), (TLaunch{kPlayer, MovieArgs(row.edit1)}));
        }
    }
}

// Bytes that are not UTF-8 reach the player and the settings file as they came: restored from
// kadrix.ini, played with the button and with Enter, dropped, and chosen in a file dialog.
TEST(MainWindowBytes, EveryPathHandsThemOnUnchanged)
{
    for (const TByteName& row : kByteNames) {
        SCOPED_TRACE(row.name);
        const std::string& video = row.bytes;
        // The same bytes go into all four text fields, each with something different around them,
        // so a value that ends up in the wrong field can be told apart.
        const std::string subtitle = row.bytes + ".srt", extra = "-title " + row.bytes, url = "http://h/" + row.bytes;
        // The settings file the rig starts from, one value to a line with CRLF ends: player,
        // folder, cache size, then after one more value the video, subtitle, parameters and URL.
        // The window's fields are filled from it, so the first Play needs no typing.
        const std::string ini = std::string(FAKE_PLAYER) + "\r\n/tmp\r\n1000\r\n1\r\n" + video + "\r\n" + subtitle
                                + "\r\n" + extra + "\r\n" + url + "\r\n0\r\n0\r\n0\r\n";
        TWindowRig rig({}, ini);
        Tmain& window = *rig.Window;
        // The same call as separate arguments: the quotes in the string only group words and are
        // gone here, and the bytes of each name must come through the splitting unchanged.
        const std::vector<std::string> argv = {"-cache", "1000", "-title", row.bytes, "-font", SubtitleFontFile(),
                                               "-subcp", "cp1250", "-sub", subtitle, video};

        window.Button3->click();
        // Plays a second time, now by key from the subtitle field, so the button and Enter must
        // give two identical launches.
        QTest::keyClick(window.Edit2, Qt::Key_Return);
        ASSERT_EQ(rig.Launcher.Launches.size(), 2u);
        for (const TLaunch& launch : rig.Launcher.Launches)
            EXPECT_EQ(launch.Parameters, "-cache 1000 " + extra + " -font \"" + SubtitleFontFile()
                                             + "\" -subcp cp1250 -sub \"" + subtitle + "\" \"" + video + "\"");
        EXPECT_EQ(rig.Launcher.Argvs, (std::vector<std::vector<std::string>>{argv, argv}));
        window.Button6->click();
        EXPECT_EQ(rig.Launcher.Argvs.back(), (std::vector<std::string>{"-cache", "1000", url}));
        EXPECT_EQ(ToBytes(window.Edit3->text()), "-cache 1000 " + url);

        QMimeData mime;
        // Bytes that are not UTF-8 can only travel in a url list percent-encoded; the slash is
        // left alone so the path keeps its parts. The 2 at the end makes the dropped name differ
        // from the restored one, and the 3 used below does the same for the file dialogs.
        mime.setData(QStringLiteral("text/uri-list"),
                     "file://" + QByteArray::fromStdString(row.bytes).toPercentEncoding("/") + "2\r\n");
        QDragEnterEvent enter({300, 250}, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop({300, 250}, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        EXPECT_EQ(ToBytes(window.Edit1->text()), row.bytes + "2");
        EXPECT_EQ(rig.Launcher.Argvs.back().back(), row.bytes + "2");

        rig.FileDialogs.Answer = row.bytes + "3";
        window.Button1->click();
        rig.FileDialogs.Answer = subtitle + "3";
        window.Button2->click();
        window.Button3->click();
        EXPECT_EQ(rig.Launcher.Argvs.back().back(), row.bytes + "3");
        // Counts from the end: the last argument is the video, and the one before it the subtitle.
        EXPECT_EQ(rig.Launcher.Argvs.back().end()[-2], subtitle + "3");

        // Closing the window is what is expected to write the settings, so the file is read only
        // afterwards. It must hold the two names chosen last, both ending in 3, with every other
        // line just as it was at the start.
        const std::string path = rig.IniPath();
        window.close();
        EXPECT_EQ(ReadBytes(path), std::string(FAKE_PLAYER) + "\r\n/tmp\r\n1000\r\n1\r\n" + row.bytes + "3\r\n"
                                      + subtitle + "3\r\n" + extra + "\r\n" + url + "\r\n0\r\n0\r\n0\r\n");
    }
}

// ---- the message boxes the program shows ---------------------------------------------------

TEST(QtMessageBoxes, ShowTheExactTextWithItsIconAndOwner)
{
    QWidget mainWindow;
    TQtMessageBoxes boxes;
    boxes.SetMainWindow(&mainWindow);
    struct Row {
        const char* name;
        TMessage message;
        QMessageBox::Icon icon;
        QWidget* parent;
    };
    const Row rows[] = {
        {"warning without owner",
         {TMessageOwner::None, "Ini file error", "Could not create Ini file", TMessageIcon::Warning},
         QMessageBox::Warning, nullptr},
        {"plain box of the main window",
         {TMessageOwner::MainWindow, "kadrix", "Couldn't locate mplayer. Please specify correct path on settings tab.",
          TMessageIcon::None},
         QMessageBox::NoIcon, &mainWindow},
        {"a path that looks like markup",
         {TMessageOwner::MainWindow, "kadrix", "mplayer could not start: /films/<b>Tom &amp; Jerry</b>.avi",
          TMessageIcon::None},
         QMessageBox::NoIcon, &mainWindow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool shown = false;
        // The icon and the format start at values no row expects, so a value that was never read
        // from a box cannot pass for a right one.
        Qt::TextFormat format = Qt::AutoText;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::Critical;
        QWidget* parent = nullptr;
        QMessageBox::StandardButtons buttons;
        // Queued before Show, which does not return while the box is open. It copies what is
        // needed out of the box and then accepts it; the checks run after Show returns and do not
        // touch the box again. If no box is modal, shown stays false and the row stops at the
        // ASSERT.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = true;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            parent = box->parentWidget();
            buttons = box->standardButtons();
            // Shown as it stands, whatever it holds.
            if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                format = label->textFormat();
            box->accept();
        });
        boxes.Show(row.message);
        ASSERT_TRUE(shown);
        EXPECT_EQ(title.toStdString(), row.message.Caption);
        EXPECT_EQ(text.toStdString(), row.message.Text);
        EXPECT_EQ(icon, row.icon);
        EXPECT_EQ(parent, row.parent);
        // Ok must be the only button, as the whole set is compared.
        EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Qt puts a box over its owner's middle. Start-up's boxes come while the main window is not yet
// on the screen, at no place of its own: they come up in the middle of the screen instead.
TEST(QtMessageBoxes, ABoxOfTheHiddenMainWindowIsCentredOnTheScreenElseOverTheWindow)
{
    QWidget mainWindow;
    mainWindow.resize(300, 200);
    TQtMessageBoxes boxes;
    boxes.SetMainWindow(&mainWindow);
    const QRect screen = mainWindow.screen()->availableGeometry();
    struct Row {
        const char* name;
        bool ownerShown;
        QPoint ownerPlace;
    };
    const Row rows[] = {
        {"owner not shown yet", false, {0, 0}},
        {"owner shown off the middle", true, {20, 30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Placed and shown or hidden afresh for each row, on the same window; the row with the
        // hidden owner comes first, so that window has never been on the screen by then.
        mainWindow.move(row.ownerPlace);
        mainWindow.setVisible(row.ownerShown);
        if (row.ownerShown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        }
        // Stays empty if no message box came up, which the ASSERT after Show turns into a failure
        // before the value is read.
        std::optional<QRect> shown;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The frame must be read while the box is open, so this happens before accept
                // closes it.
                shown = box->frameGeometry();
                box->accept();
            }
        });
        boxes.Show({TMessageOwner::MainWindow, "kadrix", "Couldn't locate mplayer.", TMessageIcon::None});
        ASSERT_TRUE(shown);
        // A shown owner placed at (20, 30) with a size of 300 by 200 and no frame has its centre
        // at (169, 129), far from the middle of a usual screen, so the two rows cannot pass for
        // each other. The distance of 2 allowed below leaves a pixel of rounding each way.
        const QPoint expected = row.ownerShown ? mainWindow.geometry().center() : screen.center();
        EXPECT_LE((shown->center() - expected).manhattanLength(), 2)
            << shown->center().x() << "," << shown->center().y();
    }
}

} // namespace
