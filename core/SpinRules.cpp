/*
 * Turns a number field's text into a value and back; stepping and showing both clamp to the range,
 * while ReadSpinValue returns a parsed number as it is.
 */
#include "core/SpinRules.h"

#include "core/Integer.h"

#include <algorithm>

std::int32_t ReadSpinValue(std::string_view text, std::int32_t minValue)
{
    return ParseInteger(text).value_or(minValue);
}

std::int32_t ClampSpin(std::int64_t value, TSpinRange range)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, range.Min, range.Max));
}

std::int32_t StepSpin(std::int32_t value, std::int64_t delta, TSpinRange range)
{
    // In 100 to 20000, 19950 stepped by 100 gives 20050, clamped to 20000.
    return ClampSpin(std::int64_t{value} + delta, range);
}

std::string SpinText(std::int32_t value, TSpinRange range)
{
    return std::to_string(ClampSpin(value, range));
}

std::optional<std::string> SpinFocusOutText(std::string_view text, TSpinRange range)
{
    const std::optional<std::int32_t> number = ParseInteger(text);
    // In 100 to 20000, 50 comes back as "100", while 500 gives none.
    if (!number || ClampSpin(*number, range) == *number)
        return std::nullopt;
    return SpinText(*number, range);
}

bool IsSpinKeyAccepted(std::u16string_view typed, std::u16string_view decimalSeparator)
{
    if (typed == decimalSeparator)
        return true;
    // Each character is judged alone, so "1-2" passes, and so does empty text.
    return std::all_of(typed.begin(), typed.end(), [](char16_t c) {
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c < 32 || c == 127;
    });
}
