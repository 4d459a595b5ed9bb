// @brief The lenient number conversions of the edit boxes and prompts.
#include "codeops/numbers.h"

namespace cdist {

// Each conversion steps over an optional prefix, then builds the value digit by digit in unsigned
// arithmetic, which wraps instead of overflowing; text without leading digits gives 0.
std::uint32_t TextToNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  // "-1" becomes 4294967295.
  return negative ? 0u - value : value;
}

std::uint32_t HexTextToNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else break;
    // "$1F" gives 1, then 1 * 16 + 15 = 31. Beyond eight digits, only the last eight count.
    value = value * 16u + digit;
  }
  return value;
}

}  // namespace cdist
