// The settings dialog driven as a user does: what it shows, what OK stores, and its keys.
#include "qt/SpinEdit.h"
#include "qt/Unit2.h"
#include "tests/ByteNames.h"
#include "tests/LayoutChecks.h"
#include "tests/SettingsDialogCases.h"
#include "tests/SpinRuleCases.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Answers the player dialog without a screen and remembers what it was asked.
class TRecordingFileDialogs final : public IFileDialogs {
public:
    // The request is recorded before FileName is filled in, so Asked holds what the dialog was
    // given and not what was answered. An empty Answer plays a cancelled dialog: FileName stays as
    // it was and the result is false.
    bool Execute(TOpenDialog& dialog, TWindowOwner) override
    {
        Asked.push_back(dialog);
        if (!Answer.empty())
            dialog.FileName = Answer;
        return !Answer.empty();
    }

    // Keeps the dialog's address rather than a copy, so a test can tell that it was the very
    // dialog it expected, shown over the expected owner.
    void Ready(const TOpenDialog& dialog, TWindowOwner owner) override { Readied.emplace_back(&dialog, owner.Window); }

    // Empty until a test sets it, so a file dialog counts as cancelled by default.
    std::string Answer;
    // Holds copies: what the settings dialog does to its own TOpenDialog afterwards does not
    // change the record.
    std::vector<TOpenDialog> Asked;
    std::vector<std::pair<const TOpenDialog*, void*>> Readied;
};

// One dialog serves a whole test, across many showings. The tests change state between showings
// and expect the next one to pick the change up.
class SettingsDialogTest : public ::testing::Test {
protected:
    // The state is filled in the body, after the dialog has been built from it. That works because
    // the dialog reads the state when it is shown, not when it is made.
    SettingsDialogTest()
        : dialog(state, fileDialogs, [this](const std::string& movieDir) { pointed.push_back(movieDir); })
    {
        state.PlayerPath = "/opt/mplayer/mplayer";
        state.MovieDir = "/srv/movies";
        state.CacheSize = 4000;
        state.SaveRecent = 1;
    }

    // Key and focus tests need an active window, hence the wait. A failed ASSERT here leaves only
    // this helper; the calling test goes on.
    void Show()
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    // Looks the control up by its object name, which lets tables name controls as text. The result
    // is null when no child has that name.
    QWidget* Control(const char* name) { return dialog.findChild<QWidget*>(QString::fromLatin1(name)); }

    // Selects the old text first so the keys replace it: typing 2500 over 4000 gives 2500, not
    // 40002500. The keys go to the inner line edit one by one, so the field's own rules for typed
    // characters apply, which setText would bypass.
    void TypeIntoSpinEdit(const QString& text)
    {
        dialog.SpinEdit1->setFocus(Qt::TabFocusReason);
        dialog.SpinEdit1->Edit()->selectAll();
        QTest::keyClicks(dialog.SpinEdit1->Edit(), text);
    }

    // The dialog and its callback refer to the three members above it. They must stay declared
    // first, so that they are built before it and destroyed after it.
    TAppState state;
    TRecordingFileDialogs fileDialogs;
    std::vector<std::string> pointed;
    Tsettings dialog;
};

TEST_F(SettingsDialogTest, LaidOutAsDesigned)
{
    ExpectFixedWindow(dialog, kSettingsLayout);
    // The mask joins both hints, so the check fails if either one is set.
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    ExpectControlsLaidOut(dialog, kSettingsLayout);
}

TEST_F(SettingsDialogTest, NoCaptionIsClippedOrRunsIntoItsNeighbour)
{
    // QRect::right() is the last column inside the label, so a label at 10 that is 50 wide gives
    // 59 and passes against a field at 60. It may touch the field but not overlap it.
    for (QLabel* label : {dialog.Label1, dialog.Label2, dialog.Label3}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_LT(label->geometry().right(), dialog.Edit1->x());
    }
    EXPECT_LE(dialog.CheckBox1->sizeHint().width(), dialog.CheckBox1->width());
    // Eight pixels are kept back for the button's edges: on a button 75 wide the caption has to
    // measure less than 67.
    for (QPushButton* button : {dialog.Button1, dialog.Button2, dialog.OKBtn, dialog.CancelBtn}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8);
    }
}

TEST_F(SettingsDialogTest, ShowsDesignTextsUntilFirstShownThenTheState)
{
    // The fixture has already put real paths in the state, yet the fields still hold their design
    // texts, because nothing has been loaded before the first showing.
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("Edit1"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("Edit2"));
    EXPECT_EQ(dialog.SpinEdit1->Text(), QStringLiteral("1000"));

    // Both values are ones the controls cannot show as they are: 50000 is brought down to 20000,
    // and 2 leaves the box unticked, since it is not 1.
    state.CacheSize = 50000;
    state.SaveRecent = 2;
    Show();
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("/opt/mplayer/mplayer"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("/srv/movies"));
    // The file dialog starts from the whole player path, file name included, not from its folder
    // alone.
    EXPECT_EQ(dialog.OpenDialog1.InitialDir, "/opt/mplayer/mplayer");
    EXPECT_EQ(dialog.SpinEdit1->Text(), QStringLiteral("20000"));
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
}

TEST_F(SettingsDialogTest, OkStoresTheFourValuesAndPointsTheMainDialogs)
{
    Show();
    dialog.Edit1->setText(QStringLiteral("/usr/bin/mplayer"));
    dialog.Edit2->setText(QStringLiteral("/home/films"));
    // 2500 lies inside the range, so it is stored unchanged although the click on OK takes the
    // focus out of the field.
    TypeIntoSpinEdit(QStringLiteral("2500"));
    dialog.CheckBox1->setChecked(false);
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.PlayerPath, "/usr/bin/mplayer");
    EXPECT_EQ(state.MovieDir, "/home/films");
    EXPECT_EQ(state.CacheSize, 2500);
    EXPECT_EQ(state.SaveRecent, 0);
    // Comparing the whole list also proves that the callback ran exactly once.
    EXPECT_EQ(pointed, std::vector<std::string>{"/home/films"});
}

// OK with nothing touched stores the bytes it was shown; an edit elsewhere leaves them too.
TEST_F(SettingsDialogTest, OkKeepsBytesThatAreNotUtf8)
{
    // The same dialog goes through every name, so each row also relies on Show loading the state
    // afresh.
    for (const TByteName& row : kByteNames) {
        SCOPED_TRACE(row.name);
        state.PlayerPath = row.bytes + "/mplayer";
        state.MovieDir = row.bytes;
        Show();
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        EXPECT_EQ(state.PlayerPath, row.bytes + "/mplayer");
        EXPECT_EQ(state.MovieDir, row.bytes);

        // The second pass edits the movie folder alone. The player path must keep its bytes, and
        // the folder must keep its old ones with /x added after them.
        Show();
        dialog.Edit2->setFocus();
        // Moves the cursor to the end and drops any selection, so the keys add to the name instead
        // of replacing it.
        dialog.Edit2->end(false);
        QTest::keyClicks(dialog.Edit2, QStringLiteral("/x"));
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        EXPECT_EQ(state.PlayerPath, row.bytes + "/mplayer");
        EXPECT_EQ(state.MovieDir, row.bytes + "/x");
    }
}

TEST_F(SettingsDialogTest, LongPathsComeBackWhole)
{
    // Both paths are longer than the 32767 characters a QLineEdit takes by default, where the text
    // would otherwise be cut.
    state.PlayerPath = "/opt/" + std::string(40000, 'p') + "/mplayer";
    state.MovieDir = "/srv/" + std::string(70000, 'm');
    // OK overwrites the state, so the comparison needs a copy taken beforehand.
    const TAppState before = state;
    Show();
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(state.PlayerPath, before.PlayerPath);
    EXPECT_EQ(state.MovieDir, before.MovieDir);
}

TEST_F(SettingsDialogTest, OkWritesBackOutOfRangeFileValuesAsShown)
{
    // The stored columns give what the controls can express: 50000 is shown and written back as
    // 20000, 5 as 100, and a save-recent of 2 or -1 as an unticked box, which is 0.
    const struct {
        const char* name;
        std::int32_t cacheSize;
        std::int32_t saveRecent;
        std::int32_t storedCacheSize;
        std::int32_t storedSaveRecent;
    } rows[] = {
        {"cache size above the range", 50000, 1, 20000, 1},
        {"cache size below the range", 5, 1, 100, 1},
        {"save-recent of 2", 1000, 2, 1000, 0},
        {"save-recent of -1", 1000, -1, 1000, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        state.CacheSize = row.cacheSize;
        state.SaveRecent = row.saveRecent;
        Show();
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        // If the dialog stayed up, the next row's Show would not be a new showing and would load
        // nothing, so the test stops here.
        ASSERT_FALSE(dialog.isVisible());
        EXPECT_EQ(state.CacheSize, row.storedCacheSize);
        EXPECT_EQ(state.SaveRecent, row.storedSaveRecent);
    }
}

TEST_F(SettingsDialogTest, EnterStoresTheCacheSizeAsTypedAndAClickStoresItClamped)
{
    for (const TCacheEntryCase& row : kCacheEntryCases) {
        SCOPED_TRACE(row.name);
        Show();
        // Pasted rows set the text in one go and so can hold what typing key by key would not let
        // in.
        if (row.pasted) {
            dialog.SpinEdit1->setFocus(Qt::TabFocusReason);
            dialog.SpinEdit1->Edit()->setText(QString::fromLatin1(row.text));
        } else {
            TypeIntoSpinEdit(QString::fromLatin1(row.text));
        }
        // Makes sure the entry still stands as given just before it is confirmed; otherwise the
        // stored value would say nothing about Enter or the click.
        ASSERT_EQ(dialog.SpinEdit1->Text(), QString::fromLatin1(row.text));
        // Enter is pressed with the focus still in the field, so the text is read as it stands.
        // The click moves the focus to OK first, and leaving the field brings the value into
        // range.
        if (row.byEnter)
            QTest::keyClick(dialog.SpinEdit1->Edit(), Qt::Key_Return);
        else
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        ASSERT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(state.CacheSize, row.stored);
    }
}

// The dialog's own field: its arrows step by 100 and keep it within 100..20000.
TEST_F(SettingsDialogTest, TheCacheSizeFieldStepsWithinItsRange)
{
    Show();
    dialog.SpinEdit1->setFocus(Qt::TabFocusReason);
    for (const TSpinStepCase& row : kSpinStepCases) {
        SCOPED_TRACE(row.name);
        // Each row sets its own starting text, so the result of one step does not carry into the
        // next.
        dialog.SpinEdit1->Edit()->setText(QString::fromStdString(row.text));
        QTest::keyClick(dialog.SpinEdit1->Edit(), row.up ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(dialog.SpinEdit1->Text(), QString::fromStdString(row.after));
    }
}

TEST_F(SettingsDialogTest, EnterClicksOkUnlessAButtonHasTheFocus)
{
    // The result column reads Rejected also where the dialog stays open: that is the value put in
    // before the key, left untouched.
    const struct {
        const char* name;
        const char* control;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool visibleAfter;
        QDialog::DialogCode result;
        std::size_t fileDialogsRun;
    } rows[] = {
        {"in the player path", "Edit1", Qt::Key_Return, Qt::NoModifier, false, QDialog::Accepted, 0},
        {"keypad Enter in the player path", "Edit1", Qt::Key_Enter, Qt::KeypadModifier, false, QDialog::Accepted, 0},
        {"in the movie folder", "Edit2", Qt::Key_Return, Qt::NoModifier, false, QDialog::Accepted, 0},
        {"on the check box", "CheckBox1", Qt::Key_Return, Qt::NoModifier, false, QDialog::Accepted, 0},
        {"on OK", "OKBtn", Qt::Key_Return, Qt::NoModifier, false, QDialog::Accepted, 0},
        {"on Cancel", "CancelBtn", Qt::Key_Return, Qt::NoModifier, false, QDialog::Rejected, 0},
        {"on the player Select", "Button1", Qt::Key_Return, Qt::NoModifier, true, QDialog::Rejected, 1},
        {"on the folder Select", "Button2", Qt::Key_Return, Qt::NoModifier, true, QDialog::Rejected, 0},
        {"with Shift", "Edit1", Qt::Key_Return, Qt::ShiftModifier, true, QDialog::Rejected, 0},
        {"with Ctrl", "Edit1", Qt::Key_Return, Qt::ControlModifier, true, QDialog::Rejected, 0},
        {"with Alt", "Edit1", Qt::Key_Return, Qt::AltModifier, true, QDialog::Rejected, 0},
        {"with Shift on OK", "OKBtn", Qt::Key_Return, Qt::ShiftModifier, true, QDialog::Rejected, 0},
        {"with Ctrl on the player Select", "Button1", Qt::Key_Return, Qt::ControlModifier, true, QDialog::Rejected, 0},
        {"with Alt on Cancel", "CancelBtn", Qt::Key_Return, Qt::AltModifier, true, QDialog::Rejected, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fileDialogs.Asked.clear();
        // A row that closed with OK has stored 3000, so the old value is put back before the next
        // showing.
        state.CacheSize = 4000;
        Show();
        // Showing a dialog with show() does not reset its result, so an Accepted from an earlier
        // row would otherwise be seen where this one stays open.
        dialog.setResult(QDialog::Rejected);
        // Differs from the stored 4000, so the state tells whether OK ran.
        dialog.SpinEdit1->Edit()->setText(QStringLiteral("3000"));
        QWidget* control = Control(row.control);
        control->setFocus(Qt::TabFocusReason);
        // Without this check a control that refused the focus would let the key go elsewhere and
        // the row could pass for the wrong reason.
        ASSERT_EQ(FocusedControl(), QString::fromLatin1(row.control));
        // The key goes to the widget that really has the focus, as from a keyboard.
        QTest::keyClick(QApplication::focusWidget(), row.key, row.modifiers);
        EXPECT_EQ(dialog.isVisible(), row.visibleAfter);
        EXPECT_EQ(dialog.result(), row.result);
        EXPECT_EQ(state.CacheSize, row.result == QDialog::Accepted ? 3000 : 4000);
        EXPECT_EQ(fileDialogs.Asked.size(), row.fileDialogsRun);
        // Hides the dialog after the rows that leave it open, so that the next Show loads the
        // state again.
        dialog.reject();
    }
}

TEST_F(SettingsDialogTest, EscapeCancelsFromEveryControlButNotWithAModifier)
{
    const char* controls[] = {"Edit1", "Button1", "Edit2", "Button2", "SpinEdit1", "CheckBox1", "OKBtn", "CancelBtn"};
    for (const char* name : controls) {
        SCOPED_TRACE(name);
        // With a modifier the dialog must stay up, so from the second modifier on Show finds it
        // already visible.
        for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            Show();
            Control(name)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, modifier);
            EXPECT_TRUE(dialog.isVisible()) << "modifier " << modifier;
        }
        // An unsaved change, so the last check shows that Escape threw it away. The next control's
        // Show loads the stored path again.
        dialog.Edit1->setText(QStringLiteral("/elsewhere/mplayer"));
        Control(name)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(state.PlayerPath, "/opt/mplayer/mplayer");
    }
}

TEST_F(SettingsDialogTest, ClosingWithoutOkStoresNothingAndTheNextShowingReloads)
{
    const struct {
        const char* name;
        std::function<void(Tsettings&)> close;
    } rows[] = {
        {"Cancel button", [](Tsettings& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }},
        {"Escape", [](Tsettings& d) { QTest::keyClick(d.Edit2, Qt::Key_Escape); }},
        {"close box", [](Tsettings& d) { d.close(); }},
    };
    // Taken once for all rows: as no way of closing here may store anything, the state has to
    // equal it after each of them.
    const TAppState before = state;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Show();
        dialog.Edit1->setText(QStringLiteral("/usr/bin/mplayer"));
        dialog.Edit2->setText(QStringLiteral("/home/films"));
        // 700 is within the range and the box was ticked, so all four controls now differ from the
        // state.
        dialog.SpinEdit1->SetValue(700);
        dialog.CheckBox1->setChecked(false);
        row.close(dialog);
        ASSERT_FALSE(dialog.isVisible());
        EXPECT_EQ(state.PlayerPath, before.PlayerPath);
        EXPECT_EQ(state.MovieDir, before.MovieDir);
        EXPECT_EQ(state.CacheSize, before.CacheSize);
        EXPECT_EQ(state.SaveRecent, before.SaveRecent);
        EXPECT_TRUE(pointed.empty());

        // The dialog object still exists with the abandoned edits in it; a new showing must
        // replace them with the stored values.
        Show();
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("/opt/mplayer/mplayer"));
        EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("/srv/movies"));
        EXPECT_EQ(dialog.SpinEdit1->Text(), QStringLiteral("4000"));
        EXPECT_TRUE(dialog.CheckBox1->isChecked());
        dialog.reject();
    }
}

// The player's Select readies its dialog as the main window's Load buttons do theirs, and only
// when the pointer or the focus comes to it.
TEST_F(SettingsDialogTest, ThePlayersSelectReadiesItsDialogWhenThePointerOrTheFocusComesToIt)
{
    Show();
    // Lets waiting events run, so a dialog readied merely by opening the window would be noticed.
    QApplication::processEvents();
    EXPECT_TRUE(fileDialogs.Readied.empty());
    const std::pair<const TOpenDialog*, void*> readied{&dialog.OpenDialog1, &dialog};
    const struct {
        const char* name;
        std::function<void()> approach;
    } rows[] = {
        {"the pointer", [this] { QTest::mouseMove(dialog.Button1); }},
        {"the focus", [this] { dialog.Button1->setFocus(Qt::TabFocusReason); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both the focus and the pointer are parked on the path field, so that each approach is a
        // real arrival at the button. The record is cleared after that, not before.
        dialog.Edit1->setFocus();
        QTest::mouseMove(dialog.Edit1);
        fileDialogs.Readied.clear();
        row.approach();
        // The readying may come from the event loop rather than from within the approach itself,
        // so the test waits for it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !fileDialogs.Readied.empty(); }));
        EXPECT_EQ(fileDialogs.Readied.front(), readied);
        EXPECT_TRUE(fileDialogs.Asked.empty());
    }
}

TEST_F(SettingsDialogTest, PlayerSelectOffersExecutablesFromThePlayerAndTakesOnlyAConfirmedFile)
{
    Show();
    // No answer has been set yet, so this first request ends as cancelled and must leave the path
    // alone.
    dialog.Button1Click();
    ASSERT_EQ(fileDialogs.Asked.size(), 1u);
    EXPECT_EQ(fileDialogs.Asked[0].Filter, "executable (*.exe)|*.exe|all files (*.*)|*.*");
    EXPECT_EQ(fileDialogs.Asked[0].InitialDir, "/opt/mplayer/mplayer");
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("/opt/mplayer/mplayer")) << "cancelled";

    fileDialogs.Answer = "/usr/local/bin/mplayer";
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("/usr/local/bin/mplayer"));
    EXPECT_EQ(state.PlayerPath, "/opt/mplayer/mplayer") << "stored only on OK";
}

TEST_F(SettingsDialogTest, TabOrderFollowsTheFields)
{
    Show();
    ExpectTabOrder(kSettingsLayout);
}

// As in a Windows dialog, the field the focus comes to by opening or by Tab has all its text
// selected, so typing replaces it; the selection comes once a reader has been told of the focus.
TEST_F(SettingsDialogTest, AFieldTheFocusComesToHasItsTextSelected)
{
    Show();
    // The rows share one showing and build on each other, so their order matters. Two Tabs lead
    // from the player path over its button to the movie folder, and two more over the other button
    // to the cache size.
    const struct {
        const char* name;
        QLineEdit* (*field)(Tsettings&);
        int tabs;
    } rows[] = {
        {"the player path, as the dialog opens", [](Tsettings& d) { return d.Edit1; }, 0},
        {"the movie folder by Tab", [](Tsettings& d) { return d.Edit2; }, 2},
        {"the cache size by Tab", [](Tsettings& d) { return d.SpinEdit1->Edit(); }, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (int i = 0; i < row.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QLineEdit* field = row.field(dialog);
        // With an empty field the comparison below would hold at once without anything being
        // selected.
        ASSERT_FALSE(field->text().isEmpty());
        // The selection follows the focus a little later, so it is waited for instead of read at
        // once.
        EXPECT_TRUE(QTest::qWaitFor([field] { return field->selectedText() == field->text(); }));
    }
}

TEST_F(SettingsDialogTest, AltWithACaptionsLetterReachesItsControl)
{
    ExpectShortcuts(dialog, kSettingsLayout, [this] { Show(); });
}

TEST_F(SettingsDialogTest, FocusStartsInThePlayerPathThenReturnsWhereItWas)
{
    Show();
    EXPECT_EQ(FocusedControl(), QStringLiteral("Edit1"));
    // Two different controls are tried in turn, so a dialog that went back to one fixed control
    // would fail.
    dialog.SpinEdit1->setFocus(Qt::TabFocusReason);
    dialog.reject();
    Show();
    EXPECT_EQ(FocusedControl(), QStringLiteral("SpinEdit1"));
    dialog.CheckBox1->setFocus(Qt::TabFocusReason);
    dialog.reject();
    Show();
    EXPECT_EQ(FocusedControl(), QStringLiteral("CheckBox1"));
}

TEST_F(SettingsDialogTest, CentredAtFirstShowingThenWhereItWasLeft)
{
    Show();
    const QRect screen = dialog.screen()->availableGeometry();
    // One pixel of difference is allowed, since halving an odd width or height rounds.
    EXPECT_LE(std::abs(dialog.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(dialog.geometry().center().y() - screen.center().y()), 1);
    dialog.move(40, 50);
    // Read back rather than taken as 40, 50, because the window system may place the window
    // slightly differently.
    const QPoint left = dialog.pos();
    dialog.reject();
    Show();
    EXPECT_EQ(dialog.pos(), left);
}

} // namespace
