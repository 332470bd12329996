#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one reading of a signed 32-bit integer, for kadrix.ini's number lines and the cache size
// field: leading blanks, then an optional sign and decimal digits within the signed range, or a
// "$", "x", "X", "0x" or "0X" prefix and hexadecimal digits read as unsigned 32 bits and kept as
// their signed bit pattern ($FFFFFFFF is -1). Anything else, trailing text included, is none.
std::optional<std::int32_t> ParseInteger(std::string_view text);
