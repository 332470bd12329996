#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the cache size field reads, steps and shows its number, whatever draws it.
struct TSpinRange {
    std::int32_t Min;
    std::int32_t Max;
};

// The settings dialog's cache size field, in kB.
inline constexpr TSpinRange kCacheSizeRange{100, 20000};
inline constexpr std::int32_t kCacheSizeStep = 100;

// A held arrow, key or button, steps at the press, again after the delay, then at every interval.
inline constexpr int kSpinRepeatDelayMs = 400;
inline constexpr int kSpinRepeatIntervalMs = 100;

// The text read as kadrix.ini's numbers are read; text that is no integer reads as the minimum.
std::int32_t ReadSpinValue(std::string_view text, std::int32_t minValue);
// Taken as 64 bits, so that a sum near the ends of the 32-bit range clamps instead of wrapping.
std::int32_t ClampSpin(std::int64_t value, TSpinRange range);
// An arrow's step from value, kept in range.
std::int32_t StepSpin(std::int32_t value, std::int64_t delta, TSpinRange range);
// The shown text of a value: plain decimal, after clamping.
std::string SpinText(std::int32_t value, TSpinRange range);
// Leaving the field for another control of the window brings a number back into range; text
// that is no number, or a number in range, stays as typed (none).
std::optional<std::string> SpinFocusOutText(std::string_view text, TSpinRange range);
// Whether the text a key types goes in: digits, signs, control characters such as Backspace, or
// the user's decimal separator, which each front end asks its system for at the key. In UTF-16;
// the Windows build hands its ANSI bytes over as they are.
bool IsSpinKeyAccepted(std::u16string_view typed, std::u16string_view decimalSeparator);
