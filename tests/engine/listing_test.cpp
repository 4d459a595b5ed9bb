/*
 * Pins the text form of code words, from field widths through single lines to a whole table and
 * its summary. The widths and the lines are checked against written-out values first; the table
 * test then compares with ListingLine itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codeops/listing.h"

namespace cdist {
namespace {

TEST(Listing, FieldWidthsFollowTheWordWidth) {
  // Index n: decimal digits of 2^n - 1 (1 for n = 0), and (n + 3) / 4 hexadecimal digits.
  const std::uint32_t decimal[33] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5,
                                     6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10};
  // Runs to 32 inclusive, hence 33 entries. For n = 5 the largest word is 31: two decimal digits,
  // and (5 + 3) / 4 = 2 hexadecimal ones.
  for (std::uint32_t n = 0; n <= 32; ++n) {
    EXPECT_EQ(DecimalFieldWidth(n), decimal[n]) << n;
    EXPECT_EQ(HexFieldWidth(n), (n + 3) / 4) << n;
  }
}

// Spaces pad the decimal and zeros the hexadecimal. A value too large for its field is printed
// whole: 300 at n = 0 gives 300 and $12C, with no binary digits.
TEST(Listing, LinesShowDecimalHexAndExactlyNBinaryDigits) {
  struct {
    std::uint32_t value, n;
    const char* line;
  } cases[] = {
      {0, 8, "  0 = $00 = 0b00000000"},
      {15, 8, " 15 = $0F = 0b00001111"},
      {51, 8, " 51 = $33 = 0b00110011"},
      {4294967295u, 32, "4294967295 = $FFFFFFFF = 0b11111111111111111111111111111111"},
      {2147483648u, 32, "2147483648 = $80000000 = 0b10000000000000000000000000000000"},
      {0, 32, "         0 = $00000000 = 0b00000000000000000000000000000000"},
      {0, 1, "0 = $0 = 0b0"},
      {1, 1, "1 = $1 = 0b1"},
      {14, 4, "14 = $E = 0b1110"},
      {7, 4, " 7 = $7 = 0b0111"},
      {255, 1, "255 = $FF = 0b1"},  // built at a wider width: higher bits only in the numbers
      {0, 0, "0 = $0 = 0b"},
      {300, 0, "300 = $12C = 0b"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListingLine(c.value, c.n), c.line);
}

TEST(Listing, LinesOfATableAndTheSummary) {
  auto table = std::make_unique<CodeTable>();
  EXPECT_TRUE(ListingLines(*table).empty());
  EXPECT_EQ(ListingSummary(0), "0 numbers at all");
  EXPECT_EQ(ListingSummary(1), "1 numbers at all");

  table->width = 8;
  table->count = 3;
  table->words[0] = 0;
  table->words[1] = 15;
  table->words[2] = 51;
  const std::vector<std::string> lines = ListingLines(*table);
  ASSERT_EQ(lines.size(), 3u);
  // Checks order and the width passed on; the format itself is pinned by the literal lines above.
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i], ListingLine(table->words[i], 8));
  EXPECT_EQ(ListingSummary(table->count), "3 numbers at all");
}

// The lowest n bits count, highest first.
TEST(Listing, BinaryTextIsExactlyNDigits) {
  EXPECT_EQ(BinaryText(0xFFu, 4), "1111");
  EXPECT_EQ(BinaryText(5, 0), "");
  EXPECT_EQ(BinaryText(0x80000001u, 32), "10000000000000000000000000000001");
}

}  // namespace
}  // namespace cdist
