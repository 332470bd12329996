/*
 * Four tables pair an input with its expected result, and their numbers hold only for the one
 * range and step set at the top. Reading reports a number outside the range as it is, while
 * showing and stepping bring it to the nearer end. Leaving the field corrects the text only when
 * it parses as a number.
 */
#pragma once

// How the cache size field reads, steps, shows and settles its number, as rows any front end's
// field can be checked against. The range is the settings dialog's.
#include "core/SpinRules.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

inline constexpr TSpinRange kCacheRange{100, 20000};
inline constexpr std::int32_t kCacheStep = 100;

struct TSpinReadCase {
    const char* name;
    std::string text;
    std::int32_t value;
};

// Text that fails to parse yields the range's minimum, so the 100 expected for "abc" comes from
// kCacheRange.Min and changes with it.
inline const TSpinReadCase kSpinReadCases[] = {
    {"inside", "1000", 1000},
    {"below the range, unclamped", "50", 50},
    {"above the range, unclamped", "50000", 50000},
    {"leading blank", " 7", 7},
    {"minus sign", "-5", -5},
    {"hexadecimal as its 32-bit pattern", "$FFFFFFFF", -1},
    {"0x prefix", "0x10", 16},
    {"letters read as the minimum", "abc", 100},
    {"empty reads as the minimum", "", 100},
    {"trailing blank is no number", "7 ", 100},
    {"one above 32 bits is no number", "2147483648", 100},
};

struct TSpinShowCase {
    const char* name;
    std::int32_t value;
    std::string text;
};

inline const TSpinShowCase kSpinShowCases[] = {
    {"inside", 1000, "1000"},
    {"minimum", 100, "100"},
    {"maximum", 20000, "20000"},
    {"just below", 99, "100"},
    {"just above", 20001, "20000"},
    {"far above", 50000, "20000"},
    {"negative", -5, "100"},
    {"smallest 32-bit", std::numeric_limits<std::int32_t>::min(), "100"},
    {"largest 32-bit", std::numeric_limits<std::int32_t>::max(), "20000"},
};

struct TSpinStepCase {
    const char* name;
    std::string text;
    bool up;
    std::string after;
};

// The step is added to the number as read, and only the sum is clamped: 5 gives 105, not 200, and
// 50000 gives 49900, then 20000. The last two rows need a sum that does not wrap at 32 bits.
inline const TSpinStepCase kSpinStepCases[] = {
    {"up inside", "1000", true, "1100"},
    {"down inside", "1000", false, "900"},
    {"up onto the maximum", "19950", true, "20000"},
    {"up at the maximum", "20000", true, "20000"},
    {"down onto the minimum", "150", false, "100"},
    {"down at the minimum", "100", false, "100"},
    {"down from far above", "50000", false, "20000"},
    {"up from below", "5", true, "105"},
    {"up from no number", "abc", true, "200"},
    {"up from hexadecimal", "$3E8", true, "1100"},
    {"up from the largest 32-bit", "2147483647", true, "20000"},
    {"down from the smallest 32-bit", "-2147483648", false, "100"},
};

struct TSpinFocusOutCase {
    const char* name;
    std::string text;
    // The text after focus moves to another control of the window.
    std::string after;
};

// 0x4E21 is 20001, one past the maximum. Text in range keeps its blanks and hexadecimal form, and
// "abc" stays although it reads as 100.
inline const TSpinFocusOutCase kSpinFocusOutCases[] = {
    {"below", "50", "100"},
    {"above", "50000", "20000"},
    {"negative", "-5", "100"},
    {"hexadecimal above", "0x4E21", "20000"},
    {"inside, as typed", " 700", " 700"},
    {"hexadecimal inside, as typed", "$3E8", "$3E8"},
    {"no number", "abc", "abc"},
    {"empty", "", ""},
    {"beyond 32 bits is no number", "99999999999", "99999999999"},
};
