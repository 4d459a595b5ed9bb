// @brief The exported forms of a code: each byte for byte against its golden file, the
// readable ones read back, the CSV reader's faults, and the names a C header may take.
#include "codeops/exports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "codeops/codereader.h"
#include "search/exception.h"

namespace cdist {
namespace {

// The 16 words of the search at 8 bits and distance 4, and one width wider: every word
// written with leading zeros.
const std::vector<std::uint32_t> Words = {0,   15,  51,  60,  85,  90,  102, 105,
                                          150, 153, 165, 170, 195, 204, 240, 255};

// One static table serves the tests here, so a call replaces the words behind references returned
// earlier; export or compare before calling it again.
CodeTable& Table(std::uint32_t bits, const std::vector<std::uint32_t>& words) {
  static CodeTable table;
  // This also sets the count back to 0. A capacity of words.size() would throw for the empty code,
  // since 0 is refused.
  SetCodeTableCapacity(table, MaxCodeWords);
  table.width = bits;
  for (std::uint32_t word : words) AppendCodeWord(table, word);
  return table;
}

std::string Golden(const std::string& name) {
  // Binary mode keeps line ends as stored; text mode on Windows would turn CR LF into LF and hide
  // a difference.
  std::ifstream file(std::string(CD_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  // Reading through rdbuf() does not set the end-of-file state of the stream itself, so this
  // reports a file that did not open.
  EXPECT_TRUE(file.good()) << name;
  return bytes.str();
}

TEST(Exports, EachFormAsItsGoldenFile) {
  const CodeTable& table = Table(9, Words);
  EXPECT_EQ(NumbersBytes(table), Golden("code9.numbers"));
  EXPECT_EQ(CHeaderBytes(table, 4, "code"), Golden("code9.h"));
  EXPECT_EQ(JsonBytes(table, 4), Golden("code9.json"));
  EXPECT_EQ(CsvBytes(table), Golden("code9.csv"));
}

TEST(Exports, EmptyCodeAndUnknownDistance) {
  const CodeTable& table = Table(5, {});
  EXPECT_EQ(JsonBytes(table, std::nullopt),
            "{\"bits\": 5, \"distance\": null, \"count\": 0, \"words\": []}\n");
  EXPECT_EQ(CsvBytes(table), "index,decimal,hex,binary\n");
  EXPECT_EQ(NumbersBytes(table), "");
  const std::string header = CHeaderBytes(table, std::nullopt, "ids");
  // An unknown distance leaves the macro out of the header, where JSON writes null.
  EXPECT_EQ(header.find("IDS_DISTANCE"), std::string::npos);
  EXPECT_NE(header.find("#define IDS_COUNT 0u\n"), std::string::npos);
  // Standard C has no arrays of length zero, so the empty code still declares one element while
  // the count macro says 0.
  EXPECT_NE(header.find("static const uint32_t ids[1] = {0};\n"), std::string::npos);
}

// What --input reads back: the same words, and for CSV the same width, found from the content.
TEST(Exports, NumbersAndCsvReadBack) {
  for (std::uint32_t bits : {1u, 9u, 32u}) {
    // 5 needs 3 bits, so width 1 takes the word 1 instead. At 9 bits the binary column needs its
    // leading zeros, 000000101, or the width could not be found again.
    std::vector<std::uint32_t> words = {bits == 1 ? 1u : 5u, 0u};
    if (bits == 32) words.push_back(0xFFFFFFFFu);
    const CodeTable& table = Table(bits, words);
    // The width is passed in here; the CSV call below passes 0 and must find it from the content.
    const ReadCodeResult numbers =
        ReadCode(NumbersBytes(table), "numbers", CodeFileForm::Detect, bits);
    EXPECT_EQ(numbers.words, words);
    EXPECT_EQ(numbers.form, CodeFileForm::Numbers);
    const ReadCodeResult csv = ReadCode(CsvBytes(table), "csv", CodeFileForm::Detect, 0);
    EXPECT_EQ(csv.words, words);
    EXPECT_EQ(csv.width, bits);
    EXPECT_EQ(csv.form, CodeFileForm::Csv);
  }
}

// As a spreadsheet saves it: byte order mark, CR LF, quoted and padded fields, bare digits.
TEST(CsvReader, SpreadsheetForms) {
  // The second row writes 17 as $11 and as 10001 without 0b. Both rows have five binary digits,
  // which gives the width 5.
  const ReadCodeResult r = ReadCode(
      "\xEF\xBB\xBFindex,decimal,hex,binary\r\n\"0\",\"5\",\"0x05\",\"0b00101\"\r\n1, 17 "
      ",$11,10001\r\n",
      "sheet", CodeFileForm::Csv, 0);
  EXPECT_EQ(r.words, (std::vector<std::uint32_t>{5, 17}));
  EXPECT_EQ(r.width, 5u);
}

// The label becomes part of the test name, so it must be unique and made of letters and digits.
// With bits at 0 no width is imposed on the rows.
struct BadCsv {
  const char* label;
  std::string bytes;
  std::uint32_t bits;
  std::string message;
};

class CsvFaults : public ::testing::TestWithParam<BadCsv> {};

TEST_P(CsvFaults, NameLineAndWhat) {
  const BadCsv& c = GetParam();
  try {
    ReadCode(c.bytes, "f.csv", CodeFileForm::Csv, c.bits);
    FAIL() << "read";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

const std::string Head = "index,decimal,hex,binary\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, CsvFaults,
    ::testing::Values(
        BadCsv{"NoHeader", "0,5,0x5,0b101\n", 0,
               "f.csv:1: the first line is not the header index,decimal,hex,binary"},
        BadCsv{"HeaderOnlyBlank", "\n\n", 0,
               "f.csv:1: the header index,decimal,hex,binary is missing"},
        BadCsv{"Fields", Head + "0,5,0x5\n", 0,
               "f.csv:2: a row needs 4 fields (index,decimal,hex,binary), not 3"},
        BadCsv{"Index", Head + "x,5,0x5,0b101\n", 0, "f.csv:2: the index is not a decimal number"},
        BadCsv{"Decimal", Head + "0,99999999999,0x5,0b101\n", 0,
               "f.csv:2: the decimal field is not a number of 32 bits or fewer"},
        BadCsv{"Hex", Head + "0,5,0x6,0b101\n", 0,
               "f.csv:2: the hexadecimal field does not match the decimal one"},
        BadCsv{"BinaryDigits", Head + "0,5,0x5,0b102\n", 0,
               "f.csv:2: the binary field needs 1 to 32 digits 0 and 1"},
        BadCsv{"BinaryValue", Head + "0,5,0x5,0b100\n", 0,
               "f.csv:2: the binary field does not match the decimal one"},
        BadCsv{"WiderThanItsColumn", Head + "0,256,0x100,0b00000000\n", 16,
               "f.csv:2: the binary field does not match the decimal one"},
        BadCsv{"Column", Head + "0,5,0x5,0b101\n\n1,6,0x6,0b0110\n", 0,
               "f.csv:4: the binary field has 4 digits, the rows before 3"},
        BadCsv{"Width", Head + "0,9,0x9,0b1001\n", 3, "f.csv:2: 9 does not fit in 3 bits"}),
    [](const ::testing::TestParamInfo<BadCsv>& info) { return std::string(info.param.label); });

TEST(Exports, CIdentifiers) {
  // int8 begins with a keyword without being one, so only whole names may be refused.
  for (const char* good : {"code", "_x", "Marker_Set2", "codeword", "int8"}) {
    EXPECT_TRUE(IsCIdentifier(good)) << good;
  }
  // uint32_t is no keyword, but the generated header declares its array with that type, so an
  // array of that name would clash.
  for (const char* bad : {"", "2code", "my-code", "code word", "int", "static", "_Bool", "main",
                          "uint32_t", "caf\xC3\xA9"}) {
    EXPECT_FALSE(IsCIdentifier(bad)) << bad;
  }
  // Pins the limit from both sides: 63 characters pass and 64 fail.
  EXPECT_TRUE(IsCIdentifier(std::string(63, 'a')));
  EXPECT_FALSE(IsCIdentifier(std::string(64, 'a')));
}

}  // namespace
}  // namespace cdist
