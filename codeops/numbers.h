// @brief The lenient number conversions of the edit boxes and prompts. They never fail.
#pragma once

#include <cstdint>
#include <string_view>

namespace cdist {

// Optional sign, then decimal digits up to the first non-digit, modulo 2^32. Leading blanks are
// not skipped, so " 5" gives 0. "-" gives the two's complement.
std::uint32_t TextToNumber(std::string_view text);

// Optional "$", then hexadecimal digits up to the first other character, modulo 2^32.
std::uint32_t HexTextToNumber(std::string_view text);

}  // namespace cdist
