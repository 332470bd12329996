/*
 * Reads a whole text as a signed 32-bit number, hexadecimal if a prefix says so and decimal
 * otherwise, and gives nothing when any part doesn't fit.
 */
#include "core/Integer.h"

#include <charconv>
#include <limits>

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    while (text.starts_with(' '))
        text.remove_prefix(1);
    std::size_t hexPrefix = 0;
    if (text.starts_with("0x") || text.starts_with("0X"))
        hexPrefix = 2;
    else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        hexPrefix = 1;
    // A sign before the prefix doesn't get here, so "-$5" fails as a decimal.
    if (hexPrefix > 0) {
        const std::string_view hex = text.substr(hexPrefix);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (hex.empty() || error != std::errc() || end != hex.data() + hex.size())
            return std::nullopt;
        // All 32 bits may be used, so "$FFFFFFFF" gives -1.
        return static_cast<std::int32_t>(value);
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    // Unsigned parsing refuses a second sign, so "+-5" is no integer.
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // The negative side reaches one further: 2147483648 passes only with a minus.
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    // Negated in 64 bits, since 2147483648 has no positive 32-bit form.
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}
