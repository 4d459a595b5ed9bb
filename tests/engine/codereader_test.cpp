// @brief Reading a code: each form with its line ends and comments, the width rules, the faults
// with their line or byte, and a listing or binary file written here read back word for word.
#include "codeops/codereader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codeops/codefile.h"
#include "codeops/exports.h"
#include "codeops/listing.h"
#include "search/exception.h"
#include "search/greedy.h"

namespace cdist {
namespace {

using namespace std::string_literals;

// Bytes that must be read without a fault. The members asked and bits go in with them; words,
// width and found are what has to come out.
struct GoodFile {
  const char* name;
  std::string bytes;
  CodeFileForm asked;
  // 0 means that no width is given. The reader then finds one itself, from the binary column of a
  // listing or from the largest word of a list of numbers.
  std::uint32_t bits;
  std::vector<std::uint32_t> words;
  // Given bits win over a derived width: 15 in a column of eight digits, read with bits 10, gives
  // 10. Without them a list takes the bits of its largest word, so 5 and 6 give 3, and 32 gives 6.
  // A list with only 0, or with no word at all, gives 1.
  std::uint32_t width;
  // The form settled on. An empty file shows none, so detection leaves it at Detect, while a form
  // asked for by name is reported back even when the file is empty.
  CodeFileForm found;
};

class ReadsCode : public ::testing::TestWithParam<GoodFile> {};

// The words compare as whole vectors, so their order and number count as well as their values.
TEST_P(ReadsCode, WordsWidthAndForm) {
  const GoodFile& c = GetParam();
  const ReadCodeResult r = ReadCode(c.bytes, "code", c.asked, c.bits);
  EXPECT_EQ(r.words, c.words);
  EXPECT_EQ(r.width, c.width);
  EXPECT_EQ(r.form, c.found);
}

// Short names for the rows of both tables and for the size limits in the last test.
constexpr auto Detect = CodeFileForm::Detect;
constexpr auto Text = CodeFileForm::Text;
constexpr auto Binary = CodeFileForm::Binary;
constexpr auto Numbers = CodeFileForm::Numbers;

// The suffix s keeps the zero bytes of a literal; without it the string would end at the first
// one. Literals are split after a byte such as \xBF because a hex escape swallows every hex digit
// that follows, so a 15 behind it would join the escape. Binary words are read lowest byte first:
// FF FE 31 00 becomes 0x0031FEFF. The same FF FE at the start marks UTF-16 text in the table of
// faults, and what differs there is that no width is given.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadsCode,
    ::testing::Values(
        GoodFile{"listing_crlf",
                 "  0 = $00 = 0b00000000\r\n 15 = $0F = 0b00001111\r\n",
                 Detect,
                 0,
                 {0, 15},
                 8,
                 Text},
        GoodFile{"listing_lf_no_last_end",
                 "  0 = $00 = 0b00000000\n 51 = $33 = 0b00110011",
                 Detect,
                 0,
                 {0, 51},
                 8,
                 Text},
        // The width is the binary column's, not the largest word's.
        GoodFile{"listing_width_from_column",
                 "   3 = $003 = 0b000000000011\r\n",
                 Detect,
                 0,
                 {3},
                 12,
                 Text},
        GoodFile{"listing_bits_given", " 15 = $0F = 0b00001111\r\n", Detect, 10, {15}, 10, Text},
        // Detection passes over blank lines and comments, and so does the listing's reader.
        GoodFile{"listing_blank_lines_and_comments",
                 "# code\r\n\r\n  0 = $00 = 0b00000000\r\n 15 = $0F = 0b00001111  # 2nd\r\n\r\n",
                 Detect,
                 0,
                 {0, 15},
                 8,
                 Text},
        GoodFile{"numbers_listing_in_a_comment", "5 # = $3\n6\n", Detect, 0, {5, 6}, 3, Numbers},
        // What Notepad writes before UTF-8 text; a binary file keeps those bytes as a word's.
        GoodFile{"numbers_after_utf8_mark", "\xEF\xBB\xBF" "15\r\n", Detect, 0, {15}, 4, Numbers},
        GoodFile{"listing_after_utf8_mark",
                 "\xEF\xBB\xBF 15 = $0F = 0b00001111\r\n",
                 Detect,
                 0,
                 {15},
                 8,
                 Text},
        GoodFile{"binary_beginning_as_utf8_mark",
                 "\xEF\xBB\xBF\0"s,
                 Detect,
                 32,
                 {0x00BFBBEFu},
                 32,
                 Binary},
        GoodFile{"binary_beginning_as_utf16_mark", "\xFF\xFE\0\0"s, Detect, 16, {0xFEFFu}, 16, Binary},
        // A binary code may begin as UTF-16 text would.
        GoodFile{"binary_beginning_as_utf16_text",
                 "\xFF\xFE" "1\0\x01\0\0\0"s,
                 Detect,
                 32,
                 {0x0031FEFFu, 1},
                 32,
                 Binary},
        GoodFile{"binary",
                 "\x0F\0\0\0\x33\0\0\0\0\0\0\x80"s,
                 Detect,
                 32,
                 {15, 51, 0x80000000u},
                 32,
                 Binary},
        GoodFile{"numbers",
                 "# ids\n15\n\n$1F\n0x20  # tagged\n0b101\r\n  7\t\n",
                 Detect,
                 0,
                 {15, 31, 32, 5, 7},
                 6,
                 Numbers},
        GoodFile{"numbers_upper_prefixes",
                 "0XfF\r\n0B11\r\n4294967295\r\n",
                 Detect,
                 0,
                 {255, 3, 0xFFFFFFFFu},
                 32,
                 Numbers},
        GoodFile{"numbers_bits_given", "1\n2\n", Detect, 12, {1, 2}, 12, Numbers},
        GoodFile{"numbers_only_zero", "0\n", Detect, 0, {0}, 1, Numbers},
        GoodFile{"only_comments", "# nothing yet\n\n", Detect, 0, {}, 1, Numbers},
        // Printable bytes only: a binary file must then be named as one.
        GoodFile{"binary_asked", "1234"s, Binary, 32, {0x34333231u}, 32, Binary},
        GoodFile{"numbers_asked_for_digits", "12\n", Numbers, 0, {12}, 4, Numbers},
        GoodFile{"empty", "", Detect, 0, {}, 1, Detect},
        GoodFile{"empty_binary_without_bits", "", Binary, 0, {}, 1, Binary},
        GoodFile{"empty_with_bits", "", Text, 5, {}, 5, Text}),
    [](const ::testing::TestParamInfo<GoodFile>& info) { return info.param.name; });

// Bytes that must be refused, with the one message expected for them.
struct BadFile {
  const char* name;
  std::string bytes;
  CodeFileForm asked;
  std::uint32_t bits;
  // The whole message, compared exactly, so a change to the reader's wording has to be made here
  // too. Text forms name a line counted from 1; binary faults tied to a word name a byte counted
  // from 0.
  std::string message;
};

class RefusesCode : public ::testing::TestWithParam<BadFile> {};

// Only the project's Exception is caught here; another type would escape the body and fail the
// test without the message being compared.
TEST_P(RefusesCode, NamesTheFileThePlaceAndTheFault) {
  const BadFile& c = GetParam();
  try {
    ReadCode(c.bytes, "f.txt", c.asked, c.bits);
    // Reached only when the reader accepts the bytes, which would otherwise let the case pass
    // without any comparison.
    ADD_FAILURE() << "read without a fault";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusesCode,
    ::testing::Values(
        BadFile{"word_not_a_number", "12\nabc\n", Detect, 0,
                "f.txt:2: 'abc' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
        BadFile{"sign", "1\n\n-5\n", Detect, 0,
                "f.txt:3: '-5' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
        BadFile{"prefix_without_digits", "0x\n", Detect, 0,
                "f.txt:1: '0x' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
        BadFile{"two_numbers_a_line", "1 2\n", Detect, 0,
                "f.txt:1: '1 2' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
        BadFile{"binary_digit_2", "0b102\n", Detect, 0,
                "f.txt:1: '0b102' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
        BadFile{"beyond_32_bits", "# c\n4294967296\n", Detect, 0,
                "f.txt:2: '4294967296' is larger than 32 bits"},
        BadFile{"wider_than_bits", "3\n300\n", Detect, 8, "f.txt:2: 300 does not fit in 8 bits"},
        BadFile{"listing_bad_line", " 15 = $0F = 0b00001111\r\nhello\r\n", Detect, 0,
                "f.txt:2: not a listing line (decimal = $hex = 0bbinary)"},
        BadFile{"listing_hex_differs", " 15 = $0E = 0b00001111\r\n", Detect, 0,
                "f.txt:1: the hexadecimal field does not match the decimal one"},
        BadFile{"listing_binary_differs", "  0 = $00 = 0b00000000\n 15 = $0F = 0b00001011\n",
                Detect, 0, "f.txt:2: the binary field does not match the decimal one"},
        BadFile{"listing_columns_differ", "  0 = $00 = 0b00000000\n 15 = $0F = 0b0001111\n", Detect,
                0, "f.txt:2: the binary field has 7 digits, the lines before 8"},
        BadFile{"listing_wider_than_bits", "  0 = $00 = 0b00000000\n 51 = $33 = 0b00110011\n",
                Detect, 4, "f.txt:2: 51 does not fit in 4 bits"},
        // The binary field is the whole word, whatever the width.
        BadFile{"listing_wider_than_its_column", "255 = $FF = 0b1\r\n", Detect, 0,
                "f.txt:1: the binary field does not match the decimal one"},
        BadFile{"listing_wider_than_its_column_with_bits", "256 = $100 = 0b00000000\r\n", Detect,
                16, "f.txt:1: the binary field does not match the decimal one"},
        BadFile{"listing_comment_without_line", "# 15 = $0F = 0b00001111\r\n15\r\n", Text, 0,
                "f.txt:2: not a listing line (decimal = $hex = 0bbinary)"},
        BadFile{"utf16_little_endian", "\xFF\xFE" "1\0\r\0\n\0"s, Detect, 0,
                "f.txt: looks like UTF-16 text; save it as UTF-8"},
        BadFile{"utf16_big_endian_as_numbers", "\xFE\xFF\0" "1"s, Numbers, 0,
                "f.txt: looks like UTF-16 text; save it as UTF-8"},
        BadFile{"after_utf8_mark", "\xEF\xBB\xBF" "fifteen\n", Detect, 0,
                "f.txt:1: 'fifteen' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
        // Control bytes in a message are shown, not obeyed; a long line is cut.
        BadFile{"control_bytes_escaped", "1\r2\t3\x01\x7F\n"s, Numbers, 0,
                "f.txt:1: '1\\r2\\t3\\x01\\x7f' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
        // Not cut inside a character; digits past 32 bits and then a letter are no number.
        BadFile{"long_line_cut", std::string(39, '1') + "\xC3\xA9" + std::string(30, '2'), Detect, 0,
                "f.txt:1: '" + std::string(39, '1') +
                    "...' is not a number (decimal, $hex, 0xhex or 0bbinary)"},
        BadFile{"listing_asked_for_numbers", " 15 = $0F = 0b00001111\n", Numbers, 0,
                "f.txt:1: '15 = $0F = 0b00001111' is not a number (decimal, $hex, 0xhex or "
                "0bbinary)"},
        BadFile{"binary_without_bits", "\x0F\0\0\0"s, Detect, 0,
                "f.txt: a binary code holds no width: give it with --bits"},
        BadFile{"binary_cut_word", "\x0F\0\0\0\x01\0"s, Detect, 8,
                "f.txt: byte 4: the file ends inside a word (6 bytes, not a multiple of 4)"},
        BadFile{"binary_wider_than_bits", "\x0F\0\0\0\x10\0\0\0"s, Detect, 4,
                "f.txt: byte 4: 16 does not fit in 4 bits"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST(ReadsCode, WhatThisProgramWritesReadsBackWordForWord) {
  auto table = std::make_unique<CodeTable>();
  // The narrowest and the widest code, the usual example, and 13, which fills neither whole hex
  // digits nor whole bytes.
  for (const auto& [n, d] :
       std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 1}, {8, 4}, {13, 3}, {32, 16}}) {
    RunSearch(*table, n, d);
    // A copy of just the words in use, taken as the reference for both round trips below.
    const std::vector<std::uint32_t> words(table->words, table->words + table->count);
    // Read with no form and no width given, so both must be recovered from the listing itself; the
    // width comes from its binary column.
    const ReadCodeResult text = ReadCode(TextListingBytes(ListingLines(*table)), "t", Detect, 0);
    EXPECT_EQ(text.words, words) << n;
    EXPECT_EQ(text.width, n);
    // The form and the width have to be passed here, since the binary file records neither.
    const ReadCodeResult binary = ReadCode(BinaryCodeBytes(*table), "b", Binary, n);
    EXPECT_EQ(binary.words, words) << n;
  }
}

// The largest files that the program writes of 2^26 words are read; a byte past the limit of
// the form is not.
TEST(ReadsCode, RefusesOnlyFilesLargerThanAnyCodeOfTheirForm) {
  auto table = std::make_unique<CodeTable>();
  table->width = 32;
  // The largest 32-bit word gives the longest row in each form, so the size of one row times the
  // capacity bounds a whole file.
  AppendCodeWord(*table, 0xFFFFFFFFu);
  // The widest text form is the CSV file, whose last row has an 8-digit index where this one
  // has 1, and which may come with CR LF line ends.
  const std::size_t csvRow = CsvBytes(*table).size() - CsvHeader.size() - 1;
  // Per row, 7 makes up for the longer index and 1 for a CR; the 2 at the end is the header's own
  // CR LF.
  EXPECT_LE((csvRow + 7 + 1) * LargestCodeCapacity + CsvHeader.size() + 2, LargestTextCodeBytes);
  // A row of the listing is 61 bytes here: 10 decimal digits, 9 for the hex field, 34 for the
  // binary one, 6 for the separators and 2 for CR LF.
  EXPECT_LE(TextListingBytes(ListingLines(*table)).size() * LargestCodeCapacity,
            LargestTextCodeBytes);
  // Equality, not an upper bound: binary words have a fixed size of 4 bytes, so 2^26 of them make
  // exactly 268435456 bytes.
  EXPECT_EQ(BinaryCodeBytes(*table).size() * LargestCodeCapacity, LargestBinaryCodeBytes);
  // A form asked for by name sets the limit whatever the bytes look like, as the row with Text and
  // control bytes shows. Under Detect the control bytes decide: with them the file is held to the
  // binary limit, without them to the text limit.
  const struct {
    CodeFileForm form;
    bool controlBytes;
    std::uint64_t largest;
  } limits[] = {{Binary, false, LargestBinaryCodeBytes},
                {Detect, true, LargestBinaryCodeBytes},
                {Detect, false, LargestTextCodeBytes},
                {Text, true, LargestTextCodeBytes},
                {Numbers, false, LargestTextCodeBytes}};
  // Only sizes are passed, so the limits are tried without building files of that length.
  for (const auto& c : limits) {
    EXPECT_NO_THROW(CheckCodeFileSize(c.largest, "f", c.form, c.controlBytes));
    // The limit itself is still allowed, and one byte more is the first size refused. Testing both
    // sides catches a comparison that is off by one.
    EXPECT_THROW(CheckCodeFileSize(c.largest + 1, "f", c.form, c.controlBytes), Exception)
        << c.largest;
  }
}

}  // namespace
}  // namespace cdist
