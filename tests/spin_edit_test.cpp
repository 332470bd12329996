// The cache-size spin edit: reading, setting, stepping, key filter and focus-out.
#include "qt/SpinEdit.h"
#include "tests/SpinRuleCases.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <functional>

namespace {


// A spin edit as the settings dialog has it; its rows are the ones the plain rules are checked
// against, here through the real field, beside a second field to move the focus to.
class SpinEditTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no text or focus carries over from one
    // test to the next. Adding both widgets to the layout makes the window their parent and owner.
    // The order matters too: the spin edit goes in before the other field, so Tab leads from the
    // first to the second.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        // The range is 100 to 20000 and the step 100; the expected numbers in the tests below rest
        // on these.
        spin = new TSpinEdit({100, 20000}, 100);
        other = new QLineEdit;
        layout->addWidget(spin);
        layout->addWidget(other);
        spin->setFixedSize(65, 22);
    }

    // The window has to be active before the focus is set, because a widget holds the keyboard
    // focus only in the active window. The function returns void as the ASSERT macros require.
    void ShowAndFocusSpin()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus is given to the spin edit but checked on its inner line edit, so the one must
        // hand it on to the other.
        spin->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(spin->Edit()->hasFocus());
    }

    // Held by value, so its destructor deletes the two fields below; they are never deleted by
    // hand.
    QWidget window;
    TSpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(SpinEditTest, ReadsTextUnclampedAndAnythingElseAsTheMinimum)
{
    // Reading falls back to the minimum only when the text is no number, not when the number is
    // out of range: 5 stays 5, though the range starts at 100. $FFFFFFFF has all 32 bits set,
    // which is -1 as a signed number, while the decimal 2147483648 does not fit and gives 100. A
    // blank is accepted before the digits but not after them.
    const struct {
        const char* name;
        const char* text;
        std::int32_t value;
    } rows[] = {
        {"below the range", "5", 5},
        {"above the range", "50000", 50000},
        {"leading blank", " 7", 7},
        {"minus sign", "-5", -5},
        {"hexadecimal as its 32-bit pattern, as in kadrix.ini", "$FFFFFFFF", -1},
        {"letters", "abc", 100},
        {"empty", "", 100},
        {"trailing blank", "7 ", 100},
        {"one above 32 bits", "2147483648", 100},
        {"no ASCII digit", "\u0663", 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        spin->Edit()->setText(QString::fromUtf8(row.text));
        EXPECT_EQ(spin->Value(), row.value);
        EXPECT_EQ(spin->Text(), QString::fromUtf8(row.text)) << "reading must not rewrite the text";
    }
}

TEST_F(SpinEditTest, SettingClampsAndShowsPlainDecimal)
{
    for (const TSpinShowCase& row : kSpinShowCases) {
        SCOPED_TRACE(row.name);
        // Each row starts from hexadecimal text, so the plain decimal expected afterwards has to
        // come from SetValue.
        spin->Edit()->setText(QStringLiteral("$3E8"));
        spin->SetValue(row.value);
        EXPECT_EQ(spin->Text(), QString::fromStdString(row.text));
    }
}

TEST_F(SpinEditTest, ArrowsStepByOneHundredAndClamp)
{
    ShowAndFocusSpin();
    for (const TSpinStepCase& row : kSpinStepCases) {
        SCOPED_TRACE(row.name);
        {
            SCOPED_TRACE("arrow key");
            spin->Edit()->setText(QString::fromStdString(row.text));
            QTest::keyClick(spin->Edit(), row.up ? Qt::Key_Up : Qt::Key_Down);
            EXPECT_EQ(spin->Text(), QString::fromStdString(row.after));
        }
        {
            SCOPED_TRACE("arrow button");
            // The key press above has already stepped the number, so the row's starting text is
            // put back before the button is tried.
            spin->Edit()->setText(QString::fromStdString(row.text));
            QTest::mouseClick(row.up ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
            EXPECT_EQ(spin->Text(), QString::fromStdString(row.after));
        }
    }
}

TEST_F(SpinEditTest, ClickingAnArrowFocusesTheField)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // With the focus on the other field first, only the click can bring it to the spin edit.
    other->setFocus();
    spin->SetValue(1000);
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    EXPECT_TRUE(spin->Edit()->hasFocus());
    EXPECT_EQ(spin->Text(), QStringLiteral("1100"));
}

TEST_F(SpinEditTest, HeldArrowRepeatsUntilReleased)
{
    ShowAndFocusSpin();
    spin->SetValue(1000);
    QTest::mousePress(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin->Value(), 1100) << "the first step comes with the press";
    // The press gives 1100, the first repeat 1200 and the second 1300, so this waits for two
    // repeats, about half a second. The 10000 ms are only the limit for a slow machine, and the
    // comparison allows for further steps between two looks.
    EXPECT_TRUE(QTest::qWaitFor([this] { return spin->Value() >= 1300; }, 10000));
    QTest::mouseRelease(spin->UpButton(), Qt::LeftButton);
    const std::int32_t released = spin->Value();
    // A timer due after any repeat the arrow could still have pending: the toolkit runs due
    // timers in the order they are due, so a repeat left running steps before this one fires.
    QToolButton* up = spin->UpButton();
    QTimer later;
    later.setSingleShot(true);
    QSignalSpy laterFired(&later, &QTimer::timeout);
    // The delay and the interval together, 400 + 100 = 500 ms, are longer than either alone, so
    // this timer is due after a repeat of either kind.
    later.start(up->autoRepeatDelay() + up->autoRepeatInterval());
    ASSERT_TRUE(laterFired.wait(30000));
    EXPECT_EQ(spin->Value(), released) << "no step at or after the release";
}

// The toolkit's own repeat drives a held button; the press itself is the first step.
TEST_F(SpinEditTest, AHeldArrowRepeatsAfter400MsThenEvery100Ms)
{
    // Only the settings are compared here, so the test does not depend on timing; that a held
    // button really steps is checked in the test above.
    for (QToolButton* button : {spin->UpButton(), spin->DownButton()}) {
        SCOPED_TRACE(button == spin->UpButton() ? "up" : "down");
        EXPECT_TRUE(button->autoRepeat());
        EXPECT_EQ(button->autoRepeatDelay(), 400);
        EXPECT_EQ(button->autoRepeatInterval(), 100);
    }
}

TEST_F(SpinEditTest, TypingTakesDigitsSignsAndTheDecimalSeparatorOnly)
{
    ShowAndFocusSpin();
    spin->Edit()->clear();
    // The separator comes from the locale, so the test also holds where it is a comma. The
    // letters, the blank and the dollar sign are dropped, though the field can read a dollar sign
    // when the text is set or pasted.
    QTest::keyClicks(spin->Edit(), QStringLiteral("1a2 x$") + QLocale().decimalPoint() + QStringLiteral("+-e"));
    EXPECT_EQ(spin->Text(), QStringLiteral("12") + QLocale().decimalPoint() + QStringLiteral("+-"));

    // Editing keys must get past the filter. With a point as separator, Backspace turns 12.+- into
    // 12.+ and Home with Delete then takes the 1, leaving 2.+ in the field.
    QTest::keyClick(spin->Edit(), Qt::Key_Backspace);
    QTest::keyClick(spin->Edit(), Qt::Key_Home);
    QTest::keyClick(spin->Edit(), Qt::Key_Delete);
    EXPECT_EQ(spin->Text(), QStringLiteral("2") + QLocale().decimalPoint() + QStringLiteral("+"));
}

TEST_F(SpinEditTest, PastedTextIsNotFiltered)
{
    ShowAndFocusSpin();
    spin->Edit()->clear();
    // The blank and the dollar sign would both be dropped if typed. Pasted they stay, and the text
    // reads as 3 * 256 + 14 * 16 + 8 = 1000.
    QGuiApplication::clipboard()->setText(QStringLiteral(" $3E8"));
    QTest::keyClick(spin->Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spin->Text(), QStringLiteral(" $3E8"));
    EXPECT_EQ(spin->Value(), 1000);
}

TEST_F(SpinEditTest, LeavingTheFieldBringsANumberIntoRangeAndLeavesOtherText)
{
    ShowAndFocusSpin();
    for (const TSpinFocusOutCase& row : kSpinFocusOutCases) {
        SCOPED_TRACE(row.name);
        // The row before left the focus on the other field, so it has to come back before this row
        // can leave again.
        spin->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(spin->Edit()->hasFocus());
        spin->Edit()->setText(QString::fromStdString(row.text));
        QTest::keyClick(spin->Edit(), Qt::Key_Tab);
        ASSERT_TRUE(other->hasFocus());
        EXPECT_EQ(spin->Text(), QString::fromStdString(row.after));
    }
}

TEST_F(SpinEditTest, SwitchingToAnotherWindowLeavesTheText)
{
    ShowAndFocusSpin();
    // 50 is below the minimum of 100, so the text would change if losing the window were treated
    // like leaving the field.
    spin->Edit()->setText(QStringLiteral("50"));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    // Without this wait the text could be checked before the spin edit's window has lost its
    // active state, and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_FALSE(spin->Edit()->hasFocus());
    EXPECT_EQ(spin->Text(), QStringLiteral("50"));
}

// What a screen reader reads of the field: a spin button with its number, range and step, its
// text the edit box's, and the number as the arrows, typing and the reader itself change it.
// That each change is announced is checked through the accessibility bus, in accessibility_test.
TEST_F(SpinEditTest, IsASpinButtonWithItsNumberAndRange)
{
    ShowAndFocusSpin();
    spin->SetValue(1000);
    // Qt's accessibility cache owns this interface, so the test must not delete it.
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(spin);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->role(), QAccessible::SpinBox);
    QAccessibleValueInterface* value = field->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 100);
    EXPECT_EQ(value->maximumValue().toInt(), 20000);
    EXPECT_EQ(value->minimumStepSize().toInt(), 100);
    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_NE(text, nullptr);

    // The rows build on each other and must stay in this order: 1000 is stepped to 1100 and back
    // to 1000, and a 5 typed at its end makes 10005. Number and text are listed apart because they
    // can differ, as with abc, which reads as 100 but stays in the field.
    const struct {
        const char* name;
        std::function<void()> change;
        int value;
        const char* text;
    } rows[] = {
        {"as it was set", [] {}, 1000, "1000"},
        {"up arrow key", [this] { QTest::keyClick(spin->Edit(), Qt::Key_Up); }, 1100, "1100"},
        {"down arrow button", [this] { QTest::mouseClick(spin->DownButton(), Qt::LeftButton); }, 1000, "1000"},
        {"a digit typed at the end", [this] { QTest::keyClick(spin->Edit(), Qt::Key_5); }, 10005, "10005"},
        {"typed out of range, read unclamped", [this] { spin->Edit()->setText(QStringLiteral("50")); }, 50, "50"},
        {"not a number reads as the minimum", [this] { spin->Edit()->setText(QStringLiteral("abc")); }, 100, "abc"},
        {"set by the reader, clamped", [value] { value->setCurrentValue(50000); }, 20000, "20000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        // The number comes from the value interface, the text both from the field's value string
        // and from its text interface, and all three must follow the change at once.
        EXPECT_EQ(value->currentValue().toInt(), row.value);
        EXPECT_EQ(field->text(QAccessible::Value), QString::fromLatin1(row.text));
        EXPECT_EQ(text->text(0, text->characterCount()), QString::fromLatin1(row.text));
    }
}

} // namespace
