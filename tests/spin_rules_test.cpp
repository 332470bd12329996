// The cache size field's rules on their own, with no toolkit.
#include "tests/SpinRuleCases.h"

#include <gtest/gtest.h>

// The second argument is what text without a number gives, so the range's upper end plays no part
// in reading.
TEST(SpinRules, TextReadsUnclampedOrAsTheMinimum)
{
    for (const TSpinReadCase& row : kSpinReadCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadSpinValue(row.text, kCacheRange.Min), row.value);
    }
}

TEST(SpinRules, AValueShowsInRangeInPlainDecimal)
{
    for (const TSpinShowCase& row : kSpinShowCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SpinText(row.value, kCacheRange), row.text);
        // The clamped number written by the standard library must give the same digits, so the
        // text and the value cannot drift apart.
        EXPECT_EQ(std::to_string(ClampSpin(row.value, kCacheRange)), row.text);
    }
}

// Follows what an arrow does in the field: read the text, step, show. "abc" reads as 100, so one
// step up shows 200.
TEST(SpinRules, AnArrowStepsFromTheTextAndStaysInRange)
{
    for (const TSpinStepCase& row : kSpinStepCases) {
        SCOPED_TRACE(row.name);
        const std::int32_t value = ReadSpinValue(row.text, kCacheRange.Min);
        // The step is widened to 64 bits before its sign is changed, and both branches then have
        // that type.
        const std::int32_t stepped = StepSpin(value, row.up ? kCacheStep : -std::int64_t{kCacheStep}, kCacheRange);
        EXPECT_EQ(SpinText(stepped, kCacheRange), row.after);
    }
}

TEST(SpinRules, LeavingTheFieldBringsOnlyANumberBackIntoRange)
{
    for (const TSpinFocusOutCase& row : kSpinFocusOutCases) {
        SCOPED_TRACE(row.name);
        // No value means that the field keeps its text, so the row's own text stands in for the
        // comparison.
        const std::optional<std::string> text = SpinFocusOutText(row.text, kCacheRange);
        EXPECT_EQ(text.value_or(row.text), row.after);
        // Text that stays is left alone, not set again.
        EXPECT_EQ(text.has_value(), row.after != row.text);
    }
}

TEST(SpinRules, AKeyTypesDigitsSignsControlsAndTheDecimalSeparatorOnly)
{
    // What is typed is a string, as one key may give several characters, and it is taken or
    // refused whole: "1+2-" passes, "1a" does not. A separator of two characters counts only
    // complete.
    const struct {
        const char* name;
        // The NUL row builds its string by length, since a literal holding only NUL would be
        // empty.
        std::u16string typed;
        std::u16string separator;
        bool accepted;
    } rows[] = {
        {"digit", u"7", u",", true},
        {"zero", u"0", u",", true},
        {"nine", u"9", u",", true},
        {"plus", u"+", u",", true},
        {"minus", u"-", u",", true},
        {"Backspace", u"\b", u",", true},
        {"Enter", u"\r", u",", true},
        {"NUL", std::u16string(1, u'\0'), u",", true},
        {"Delete", u"\x7f", u",", true},
        {"the separator", u",", u",", true},
        {"another locale's separator", u".", u",", false},
        {"a separator of two characters", u"\u066b\u066b", u"\u066b\u066b", true},
        {"one half of a separator of two", u"\u066b", u"\u066b\u066b", false},
        {"letter", u"a", u",", false},
        {"hexadecimal digit", u"e", u",", false},
        {"dollar of a hexadecimal number", u"$", u",", false},
        {"blank", u" ", u",", false},
        {"slash before the digits", u"/", u",", false},
        {"colon after them", u":", u",", false},
        {"a digit of another script", u"\u0663", u",", false},
        {"a letter past ASCII", u"\u00e9", u",", false},
        {"several digits and signs", u"1+2-", u",", true},
        {"a digit with a letter", u"1a", u",", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsSpinKeyAccepted(row.typed, row.separator), row.accepted);
    }
}
