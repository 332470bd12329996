// The cache size field's rules on their own, with no toolkit.
#include "tests/SpinRuleCases.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(std::to_string(ClampSpin(row.value, kCacheRange)), row.text);
    }
}

TEST(SpinRules, AnArrowStepsFromTheTextAndStaysInRange)
{
    for (const TSpinStepCase& row : kSpinStepCases) {
        SCOPED_TRACE(row.name);
        const std::int32_t value = ReadSpinValue(row.text, kCacheRange.Min);
        const std::int32_t stepped = StepSpin(value, row.up ? kCacheStep : -std::int64_t{kCacheStep}, kCacheRange);
        EXPECT_EQ(SpinText(stepped, kCacheRange), row.after);
    }
}

TEST(SpinRules, LeavingTheFieldBringsOnlyANumberBackIntoRange)
{
    for (const TSpinFocusOutCase& row : kSpinFocusOutCases) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> text = SpinFocusOutText(row.text, kCacheRange);
        EXPECT_EQ(text.value_or(row.text), row.after);
        // Text that stays is left alone, not set again.
        EXPECT_EQ(text.has_value(), row.after != row.text);
    }
}
