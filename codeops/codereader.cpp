// @brief Reading a code from the bytes of a file.
#include "codeops/codereader.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "codeops/csvcode.h"
#include "search/exception.h"

namespace cdist {

namespace {

std::uint32_t WidthOf(std::uint32_t largest) {
  return largest == 0 ? 1u : static_cast<std::uint32_t>(std::bit_width(largest));
}

bool Fits(std::uint32_t word, std::uint32_t width) {
  return width >= 32 || (word >> width) == 0;
}

[[noreturn]] void LineFault(const std::string& name, std::size_t line, const std::string& what) {
  throw Exception(name + ":" + std::to_string(line) + ": " + what);
}

// The lines of the file, each without its LF or CR LF; a last line without one counts too.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos)
      line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

int DigitValue(char c, unsigned base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v >= 0 && static_cast<unsigned>(v) < base ? v : -1;
}

// Digits only, in the base, up to 2^32 - 1; nothing for anything else.
std::optional<std::uint32_t> Digits(std::string_view text, unsigned base, bool& tooLarge) {
  tooLarge = false;
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFull) tooLarge = true;
    if (tooLarge) value = 0x100000000ull;
  }
  if (tooLarge) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The line without its # comment and surrounding blanks.
std::string_view Content(std::string_view line) {
  return Trim(line.substr(0, line.find('#')));
}

bool LooksLikeListing(std::string_view bytes) {
  for (std::string_view line : Lines(bytes)) {
    if (Content(line).empty()) continue;
    return line.find(" = $") != std::string_view::npos;
  }
  return false;
}

ReadCodeResult ReadBinary(std::string_view bytes, const std::string& name, std::uint32_t bits) {
  if (bits == 0) {
    throw Exception(name + ": a binary code holds no width: give it with --bits");
  }
  if (bytes.size() % 4 != 0) {
    throw Exception(name + ": byte " + std::to_string(bytes.size() - bytes.size() % 4) +
                    ": the file ends inside a word (" + std::to_string(bytes.size()) +
                    " bytes, not a multiple of 4)");
  }
  ReadCodeResult result{{}, bits, CodeFileForm::Binary};
  result.words.reserve(bytes.size() / 4);
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    std::uint32_t word = 0;
    for (int k = 3; k >= 0; --k) word = word << 8 | static_cast<unsigned char>(bytes[at + k]);
    if (!Fits(word, bits)) {
      throw Exception(name + ": byte " + std::to_string(at) + ": " + std::to_string(word) +
                      " does not fit in " + std::to_string(bits) + " bits");
    }
    result.words.push_back(word);
  }
  return result;
}

// "  15 = $0F = 0b00001111": the three fields must agree, and every line has the binary column
// of the first.
ReadCodeResult ReadListing(std::string_view bytes, const std::string& name, std::uint32_t bits) {
  ReadCodeResult result{{}, bits, CodeFileForm::Text};
  std::size_t column = 0;
  const std::vector<std::string_view> lines = Lines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t number = i + 1;
    std::string_view line = lines[i];
    const std::size_t dollar = line.find(" = $");
    const std::size_t binary = line.find(" = 0b");
    if (dollar == std::string_view::npos || binary == std::string_view::npos || binary < dollar) {
      LineFault(name, number, "not a listing line (decimal = $hex = 0bbinary)");
    }
    std::string_view decimal = line.substr(0, dollar);
    decimal.remove_prefix(std::min(decimal.find_first_not_of(' '), decimal.size()));
    const std::string_view hex = line.substr(dollar + 4, binary - dollar - 4);
    const std::string_view bitsText = line.substr(binary + 5);
    bool tooLarge = false;
    const std::optional<std::uint32_t> value = Digits(decimal, 10, tooLarge);
    if (!value) {
      LineFault(name, number,
                tooLarge ? "the decimal field is larger than 32 bits"
                         : "the decimal field is not a number");
    }
    const std::optional<std::uint32_t> hexValue = Digits(hex, 16, tooLarge);
    if (!hexValue || hexValue != value) {
      LineFault(name, number, "the hexadecimal field does not match the decimal one");
    }
    if (bitsText.empty() || bitsText.size() > 32 ||
        bitsText.find_first_not_of("01") != std::string_view::npos) {
      LineFault(name, number, "the binary field needs 1 to 32 digits 0 and 1");
    }
    if (column == 0) column = bitsText.size();
    if (bitsText.size() != column) {
      LineFault(name, number,
                "the binary field has " + std::to_string(bitsText.size()) +
                    " digits, the lines before " + std::to_string(column));
    }
    std::uint32_t low = 0;
    for (char c : bitsText) low = low << 1 | static_cast<std::uint32_t>(c - '0');
    const std::uint32_t mask = column >= 32 ? 0xFFFFFFFFu : (1u << column) - 1u;
    if ((*value & mask) != low) {
      LineFault(name, number, "the binary field does not match the decimal one");
    }
    if (result.width == 0) result.width = static_cast<std::uint32_t>(column);
    if (!Fits(*value, result.width)) {
      LineFault(
          name, number,
          std::to_string(*value) + " does not fit in " + std::to_string(result.width) + " bits");
    }
    result.words.push_back(*value);
  }
  return result;
}

// One number a line, decimal, $hex, 0x hex or 0b binary; blank lines and # comments.
ReadCodeResult ReadNumbers(std::string_view bytes, const std::string& name, std::uint32_t bits) {
  ReadCodeResult result{{}, bits, CodeFileForm::Numbers};
  std::vector<std::size_t> lineOf;
  const std::vector<std::string_view> lines = Lines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = Content(lines[i]);
    if (text.empty()) continue;
    unsigned base = 10;
    if (text.substr(0, 1) == "$") {
      base = 16;
      text.remove_prefix(1);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
      base = 16;
      text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
      base = 2;
      text.remove_prefix(2);
    }
    bool tooLarge = false;
    const std::optional<std::uint32_t> value = Digits(text, base, tooLarge);
    if (!value) {
      LineFault(name, i + 1,
                tooLarge ? "'" + std::string(Content(lines[i])) + "' is larger than 32 bits"
                         : "'" + std::string(Content(lines[i])) +
                               "' is not a number (decimal, $hex, 0xhex or 0bbinary)");
    }
    if (bits != 0 && !Fits(*value, bits)) {
      LineFault(name, i + 1,
                std::to_string(*value) + " does not fit in " + std::to_string(bits) + " bits");
    }
    result.words.push_back(*value);
  }
  if (result.width == 0) {
    const auto largest = std::max_element(result.words.begin(), result.words.end());
    result.width = WidthOf(largest == result.words.end() ? 0 : *largest);
  }
  return result;
}

}  // namespace

bool HasControlBytes(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F;
  });
}

void CheckCodeFileSize(std::uint64_t size, const std::string& name, CodeFileForm form,
                       bool hasControlBytes) {
  const bool binary =
      form == CodeFileForm::Binary || (form == CodeFileForm::Detect && hasControlBytes);
  const std::uint64_t largest = binary ? LargestBinaryCodeBytes : LargestTextCodeBytes;
  if (size <= largest) return;
  throw Exception(name + ": more than " + std::to_string(largest) +
                  " bytes, larger than any code of " + std::to_string(LargestCodeCapacity) +
                  " words " + (binary ? "as a binary file" : "as text"));
}

ReadCodeResult ReadCode(std::string_view bytes, const std::string& name, CodeFileForm form,
                        std::uint32_t bits) {
  if (bytes.empty()) return ReadCodeResult{{}, bits != 0 ? bits : 1u, form};
  if (form == CodeFileForm::Detect) {
    form = HasControlBytes(bytes)    ? CodeFileForm::Binary
           : LooksLikeListing(bytes) ? CodeFileForm::Text
           : LooksLikeCsv(bytes)     ? CodeFileForm::Csv
                                     : CodeFileForm::Numbers;
  }
  CheckCodeFileSize(bytes.size(), name, form, false);
  switch (form) {
    case CodeFileForm::Binary:
      return ReadBinary(bytes, name, bits);
    case CodeFileForm::Text:
      return ReadListing(bytes, name, bits);
    case CodeFileForm::Csv:
      return ReadCsvCode(bytes, name, bits);
    default:
      return ReadNumbers(bytes, name, bits);
  }
}

}  // namespace cdist
