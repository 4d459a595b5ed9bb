// @brief Reading back the CSV form of a code.
#include "codeops/csvcode.h"

#include <optional>
#include <vector>

#include "codeops/exports.h"
#include "search/exception.h"

namespace cdist {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Fault(const std::string& name, std::size_t line, const std::string& what) {
  throw Exception(name + ":" + std::to_string(line) + ": " + what);
}

// The next line without its LF or CR LF; false at the end.
bool NextLine(std::string_view& bytes, std::string_view& line) {
  if (bytes.empty()) return false;
  const std::size_t end = bytes.find('\n');
  line = bytes.substr(0, end);
  // A last line without LF still counts: find then gives npos and the view is emptied, so the next
  // call returns false.
  bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

// Trims first and then takes off one pair of quotes, so blanks inside the quotes stay: Digits
// refuses " 15" when the blank is quoted. The result is a view into the caller's bytes.
std::string_view Field(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// Digits only, in the base, up to 2^32 - 1.
std::optional<std::uint32_t> Digits(std::string_view text, unsigned base) {
  // The cap leaves room for leading zeros beyond 32 binary digits.
  if (text.empty() || text.size() > 40) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    // 99 is above every base in use, so a character that is no digit fails the same test as a
    // digit too high for the base, such as 2 in binary.
    unsigned digit = 99;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // Tested after each digit, so value is below 2^32 before the next multiplication and cannot
    // overflow 64 bits.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Takes off one prefix at most and minds its case: "0x0F" gives "0F", while "0X0F" stays whole and
// Digits then refuses it. An empty b means there is no second prefix.
std::string_view WithoutPrefix(std::string_view text, std::string_view a, std::string_view b) {
  if (text.substr(0, a.size()) == a) return text.substr(a.size());
  if (!b.empty() && text.substr(0, b.size()) == b) return text.substr(b.size());
  return text;
}

}  // namespace

bool LooksLikeCsv(std::string_view bytes) {
  if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) bytes.remove_prefix(3);
  std::string_view line;
  while (NextLine(bytes, line)) {
    // The first line with content decides, and it is compared untrimmed: a header padded with
    // blanks is not recognised.
    if (Field(line).empty()) continue;
    return line == CsvHeader;
  }
  return false;
}

ReadCodeResult ReadCsvCode(std::string_view bytes, const std::string& name, std::uint32_t bits) {
  ReadCodeResult result{{}, bits, CodeFileForm::Csv};
  if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark) bytes.remove_prefix(3);
  std::size_t column = 0;
  bool header = false;
  std::string_view line;
  // Blank lines are counted too, so that the number in a message is the line's place in the file.
  for (std::size_t number = 1; NextLine(bytes, line); ++number) {
    if (Field(line).empty()) continue;
    if (!header) {
      if (line != CsvHeader) {
        Fault(name, number, "the first line is not the header " + std::string(CsvHeader));
      }
      header = true;
      continue;
    }
    std::vector<std::string_view> fields;
    for (std::size_t at = 0;;) {
      const std::size_t comma = line.find(',', at);
      // At the last field comma is npos, and substr cuts the overlong length at the line's end. A
      // trailing comma therefore adds an empty field, and the row is refused for having 5.
      fields.push_back(Field(line.substr(at, comma - at)));
      if (comma == std::string_view::npos) break;
      at = comma + 1;
    }
    if (fields.size() != 4) {
      Fault(
          name, number,
          "a row needs 4 fields (index,decimal,hex,binary), not " + std::to_string(fields.size()));
    }
    // The index has to be a number but is compared with nothing: rows may be reordered or removed,
    // and the words keep the file's order.
    if (!Digits(fields[0], 10)) Fault(name, number, "the index is not a decimal number");
    const std::optional<std::uint32_t> value = Digits(fields[1], 10);
    if (!value) Fault(name, number, "the decimal field is not a number of 32 bits or fewer");
    // value is set here, so a malformed hexadecimal field, which gives nullopt, also compares
    // unequal and gets this message.
    if (Digits(WithoutPrefix(fields[2], "0x", "$"), 16) != value) {
      Fault(name, number, "the hexadecimal field does not match the decimal one");
    }
    const std::string_view binary = WithoutPrefix(fields[3], "0b", "");
    if (binary.empty() || binary.size() > 32 ||
        binary.find_first_not_of("01") != std::string_view::npos) {
      Fault(name, number, "the binary field needs 1 to 32 digits 0 and 1");
    }
    // 0 stands for no row read yet, as a binary field has at least one digit by now.
    if (column == 0) column = binary.size();
    if (binary.size() != column) {
      Fault(name, number,
            "the binary field has " + std::to_string(binary.size()) + " digits, the rows before " +
                std::to_string(column));
    }
    // The whole word, as in a listing: a word wider than the column disagrees with it.
    if (Digits(binary, 2) != value) {
      Fault(name, number, "the binary field does not match the decimal one");
    }
    if (result.width == 0) result.width = static_cast<std::uint32_t>(column);
    // This matters when the caller gave bits: with 4 bits and a column of 8 digits, 15 is accepted
    // and 16 refused. Shifting a 32-bit word by 32 is undefined, hence the test of the width
    // first.
    if (result.width < 32 && (*value >> result.width) != 0) {
      Fault(name, number,
            std::to_string(*value) + " does not fit in " + std::to_string(result.width) + " bits");
    }
    result.words.push_back(*value);
  }
  // Reached without a header only when every line was blank.
  if (!header) Fault(name, 1, "the header " + std::string(CsvHeader) + " is missing");
  if (result.width == 0) result.width = 1;
  return result;
}

}  // namespace cdist
