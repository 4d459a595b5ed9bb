// @brief The text form of the code.
#include "codeops/listing.h"

#include <cstdio>

namespace cdist {

// Turns code words into aligned text rows. Field widths come from the bit width n, not from the
// values, so rows of one width line up; ListingLine and ListingLines share one formatter.
std::uint32_t DecimalFieldWidth(std::uint32_t n) {
  // Digit count of 2^n - 1, exact where the logarithm formula could round.
  std::uint64_t largest = n >= 64 ? ~0ull : (1ull << n) - 1;
  std::uint32_t digits = 1;
  // For n = 8, 255 goes to 25, then 2: three digits.
  while (largest >= 10) {
    largest /= 10;
    ++digits;
  }
  return digits;
}

// Rounds up: 8 bits need 2 digits, 9 need 3.
std::uint32_t HexFieldWidth(std::uint32_t n) { return (n + 3) / 4; }

std::string BinaryText(std::uint32_t value, std::uint32_t n) {
  std::string text;
  text.reserve(n);
  // Testing before decrementing lets the unsigned index reach bit 0 without wrapping. n must not
  // exceed 32, since larger shifts are undefined.
  for (std::uint32_t i = n; i-- > 0;) text.push_back(static_cast<char>('0' + ((value >> i) & 1u)));
  return text;
}

namespace {
std::string LineWithWidths(std::uint32_t value, std::uint32_t n, int w, int h) {
  char text[64];
  // Width 0 gives h = 0, raised here to one digit.
  std::snprintf(text, sizeof text, "%*u = $%0*X = 0b", w, value, h < 1 ? 1 : h, value);
  return text + BinaryText(value, n);
}
}  // namespace

std::string ListingLine(std::uint32_t value, std::uint32_t n) {
  return LineWithWidths(value, n, static_cast<int>(DecimalFieldWidth(n)),
                        static_cast<int>(HexFieldWidth(n)));
}

std::string ListingSummary(std::uint32_t count) {
  return std::to_string(count) + " numbers at all";
}

std::vector<std::string> ListingLines(const CodeTable& table) {
  const int w = static_cast<int>(DecimalFieldWidth(table.width));
  const int h = static_cast<int>(HexFieldWidth(table.width));
  std::vector<std::string> lines;
  lines.reserve(table.count);
  for (std::uint32_t i = 0; i < table.count; ++i)
    lines.push_back(LineWithWidths(table.words[i], table.width, w, h));
  return lines;
}

}  // namespace cdist
