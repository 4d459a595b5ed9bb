/*
 * Checks two lenient parsers against tables of text and expected value. Both stop at the first
 * character that does not fit and give 0 when no digit was read.
 */
#include <gtest/gtest.h>

#include <string>

#include "codeops/numbers.h"

namespace cdist {
namespace {

struct NumberCase {
  const char* text;
  std::uint32_t value;
};

// 99999999999 is 23 * 2^32 + 1215752191, so the remainder is left; -3 becomes 2^32 - 3. A second
// sign ends the reading.
TEST(TextToNumber, ReadsSignAndLeadingDigitsWrappingModulo2To32) {
  const NumberCase cases[] = {
      {"", 0},           {"abc", 0},           {" 5", 0},           {"5x", 5},
      {"+7", 7},         {"007", 7},           {"-3", 4294967293u}, {"99999999999", 1215752191u},
      {"4294967297", 1}, {"4294967296", 0},    {"-1", 4294967295u}, {"12abc", 12},
      {"+", 0},          {"-", 0},             {"+-5", 0},          {"4294967295", 4294967295u},
  };
  for (const NumberCase& c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << '"' << c.text << '"';
}

// Of nine digits the leading 1 drops out.
TEST(HexTextToNumber, SkipsOneDollarAndKeepsTheLastEightDigits) {
  const NumberCase cases[] = {
      {"", 0},          {"$", 0},          {"FF", 255},       {"$FF", 255},
      {"ff", 255},      {"$100", 256},     {"$$1", 0},        {"1g", 1},
      {"123456789", 0x23456789u},          {"FFFFFFFF", 0xFFFFFFFFu}, {"-1", 0},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(HexTextToNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace cdist
