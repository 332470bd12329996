// The one integer reader behind kadrix.ini's number lines and the cache size field.
#include "core/Integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Runs one table of texts through ParseInteger and compares each result with the expected number
// or with none, so accepted and refused forms stand side by side.
TEST(ParseInteger, EveryFormOfNumber)
{
    // Decimal rows must fit a signed 32-bit range, while hex rows may fill all 32 bits and wrap:
    // $FFFFFFFF gives -1, but $100000000 gives none. The "\xA0" "5" literal is split because a hex
    // escape would otherwise swallow the 5.
    const struct {
        std::string text;
        std::optional<std::int32_t> value; // none: not an integer
    } rows[] = {
        {"0", 0},
        {"1", 1},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"007", 7},
        {" 7", 7},
        {"   1200", 1200},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$3E8", 1000},
        {"$3e8", 1000},
        {"$0000000000000010", 16},
        {"x10", 16},
        {"X10", 16},
        {"0x10", 16},
        {"0X1f", 31},
        {" $10", 16},
        {"$100000000", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$G", std::nullopt},
        {"3E8", std::nullopt},
        {"-$10", std::nullopt},
        {"+$10", std::nullopt},
        {"$-1", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"7 ", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\t5", std::nullopt},
        {"\xA0" "5", std::nullopt},
    };
    for (const auto& row : rows) {
        // PrintToString quotes and escapes the text, so rows of blanks, a tab or nothing stay
        // recognisable in a failure.
        SCOPED_TRACE(testing::PrintToString(row.text));
        // Compares optionals, so a refused text cannot pass for a parsed 0.
        EXPECT_EQ(ParseInteger(row.text), row.value);
    }
}

} // namespace
