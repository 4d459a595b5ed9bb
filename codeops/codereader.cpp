// @brief Reading a code from the bytes of a file.
#include "codeops/codereader.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "codeops/csvcode.h"
#include "search/exception.h"

namespace cdist {

namespace {

// The fewest bits that hold the largest word: 5 needs 3. Zero would need none, but a width is at
// least 1 here.
std::uint32_t WidthOf(std::uint32_t largest) {
  return largest == 0 ? 1u : static_cast<std::uint32_t>(std::bit_width(largest));
}

bool Fits(std::uint32_t word, std::uint32_t width) {
  // Width 32 is answered first, since shifting a 32-bit value by 32 is undefined.
  return width >= 32 || (word >> width) == 0;
}

[[noreturn]] void LineFault(const std::string& name, std::size_t line, const std::string& what) {
  throw Exception(name + ":" + std::to_string(line) + ": " + what);
}

void PollIfDue(const ProgressPoll* poll) {
  if (!ProgressDue(poll)) return;
  if (poll->pumpMessages) poll->pumpMessages();
  poll->pending->store(0, std::memory_order_relaxed);
}

// The lines of the file one by one, each without its LF or CR LF; a last line without one
// counts too. Not a list of them: a file of 2^26 lines would need a gigabyte for it.
class Lines {
 public:
  Lines(std::string_view bytes, const ProgressPoll* poll) : rest_(bytes), poll_(poll) {}

  bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    PollIfDue(poll_);
    const std::size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    ++number_;
    return true;
  }

  std::size_t Number() const { return number_; }

 private:
  std::string_view rest_;
  const ProgressPoll* poll_;
  std::size_t number_ = 0;
};

// The value of a digit in either letter case, or -1 when it is no digit of this base: 'F' is 15 in
// base 16 but -1 in base 10.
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
    if (digit < 0) {
      tooLarge = false;  // not a number at all
      return std::nullopt;
    }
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
  // Without a '#', find gives npos and substr keeps the whole line.
  return Trim(line.substr(0, line.find('#')));
}

// A line's text as a message quotes it: control bytes escaped, so that a CR cannot move the
// cursor back over the message, and a long one cut.
std::string Quoted(std::string_view text) {
  constexpr std::size_t Longest = 40;
  bool cut = false;
  if (text.size() > Longest) {
    std::size_t end = Longest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // in UTF-8
    text = text.substr(0, end);
    cut = true;
  }
  std::string quoted = "'";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (b < 0x20 || b == 0x7F) {
      constexpr char hex[] = "0123456789abcdef";
      quoted += {'\\', 'x', hex[b >> 4], hex[b & 15]};
    } else {
      quoted += c;
    }
  }
  return quoted + (cut ? "...'" : "'");
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

// A byte-order mark of UTF-16, little- or big-endian. When the form is to be found from the
// content, the text after it must be plain ASCII too, each character beside a zero byte: a
// binary file matches that only if every word but the first is of the form 0x00PP00QQ with
// printable PP and QQ, so a binary code that begins with 0xFEFF or 0xFFFE is still read.
bool LooksLikeUtf16(std::string_view bytes, bool detecting) {
  const bool little = StartsWith(bytes, "\xFF\xFE");
  if (!little && !StartsWith(bytes, "\xFE\xFF")) return false;
  if (!detecting) return true;
  if (bytes.size() % 2 != 0) return false;
  for (std::size_t at = 2; at < bytes.size(); at += 2) {
    const auto text = static_cast<unsigned char>(bytes[little ? at : at + 1]);
    const char zero = bytes[little ? at + 1 : at];
    if (zero != '\0' ||
        !((text >= 0x20 && text < 0x7F) || text == '\t' || text == '\r' || text == '\n'))
      return false;
  }
  return true;
}

bool LooksLikeListing(std::string_view bytes) {
  Lines lines(bytes, nullptr);
  for (std::string_view line; lines.Next(line);) {
    const std::string_view content = Content(line);
    if (!content.empty()) return content.find(" = $") != std::string_view::npos;
  }
  return false;
}

ReadCodeResult ReadBinary(std::string_view bytes, const std::string& name, std::uint32_t bits,
                          const ProgressPoll* poll) {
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
    if (at % (std::size_t{1} << 20) == 0) PollIfDue(poll);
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
// of the first. Blank lines and # comments are passed over, as detection passes over them.
ReadCodeResult ReadListing(std::string_view bytes, const std::string& name, std::uint32_t bits,
                           const ProgressPoll* poll) {
  ReadCodeResult result{{}, bits, CodeFileForm::Text};
  std::size_t column = 0;
  Lines lines(bytes, poll);
  for (std::string_view whole; lines.Next(whole);) {
    const std::size_t number = lines.Number();
    const std::string_view line = Content(whole);
    if (line.empty()) continue;
    const std::size_t dollar = line.find(" = $");
    const std::size_t binary = line.find(" = 0b");
    if (dollar == std::string_view::npos || binary == std::string_view::npos || binary < dollar) {
      LineFault(name, number, "not a listing line (decimal = $hex = 0bbinary)");
    }
    const std::string_view decimal = line.substr(0, dollar);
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
    // The whole word, not only its low bits: a word wider than the column disagrees with it.
    std::uint32_t binaryValue = 0;
    for (char c : bitsText) binaryValue = binaryValue << 1 | static_cast<std::uint32_t>(c - '0');
    if (*value != binaryValue) {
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
  if (result.width == 0) result.width = 1;  // comments only
  return result;
}

// One number a line, decimal, $hex, 0x hex or 0b binary; blank lines and # comments.
ReadCodeResult ReadNumbers(std::string_view bytes, const std::string& name, std::uint32_t bits,
                           const ProgressPoll* poll) {
  ReadCodeResult result{{}, bits, CodeFileForm::Numbers};
  Lines lines(bytes, poll);
  for (std::string_view line; lines.Next(line);) {
    const std::string_view content = Content(line);
    std::string_view text = content;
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
      LineFault(
          name, lines.Number(),
          Quoted(content) + (tooLarge ? " is larger than 32 bits"
                                      : " is not a number (decimal, $hex, 0xhex or 0bbinary)"));
    }
    if (bits != 0 && !Fits(*value, bits)) {
      LineFault(name, lines.Number(),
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
                        std::uint32_t bits, const ProgressPoll* poll) {
  if (bytes.empty()) return ReadCodeResult{{}, bits != 0 ? bits : 1u, form};
  if (form != CodeFileForm::Binary && LooksLikeUtf16(bytes, form == CodeFileForm::Detect)) {
    throw Exception(name + ": looks like UTF-16 text; save it as UTF-8");
  }
  if (form == CodeFileForm::Detect && HasControlBytes(bytes)) form = CodeFileForm::Binary;
  // What Notepad and PowerShell put before UTF-8 text.
  if (form != CodeFileForm::Binary && StartsWith(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (form == CodeFileForm::Detect) {
    form = LooksLikeListing(bytes) ? CodeFileForm::Text
           : LooksLikeCsv(bytes)   ? CodeFileForm::Csv
                                   : CodeFileForm::Numbers;
  }
  CheckCodeFileSize(bytes.size(), name, form, false);
  switch (form) {
    case CodeFileForm::Binary:
      return ReadBinary(bytes, name, bits, poll);
    case CodeFileForm::Text:
      return ReadListing(bytes, name, bits, poll);
    case CodeFileForm::Csv:
      return ReadCsvCode(bytes, name, bits);
    default:
      return ReadNumbers(bytes, name, bits, poll);
  }
}

}  // namespace cdist
