// @brief The text form of the code: one line per word (decimal, hexadecimal, binary) and the
// summary line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/codetable.h"

namespace cdist {

// Decimal field width: the digits of 2^n - 1 (1 for n = 0).
std::uint32_t DecimalFieldWidth(std::uint32_t n);
// Smallest number of hexadecimal digits: (n + 3) / 4.
std::uint32_t HexFieldWidth(std::uint32_t n);

// Exactly n digits, bit n-1 first; higher bits never appear.
std::string BinaryText(std::uint32_t value, std::uint32_t n);
// "  0 = $00 = 0b00000000" for n = 8. Wider values are written whole.
std::string ListingLine(std::uint32_t value, std::uint32_t n);
// "K numbers at all"
std::string ListingSummary(std::uint32_t count);

// The listing lines of words 0..count-1 at the table's current width.
std::vector<std::string> ListingLines(const CodeTable& table);

}  // namespace cdist
