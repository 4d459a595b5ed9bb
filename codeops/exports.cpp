// @brief The code in the forms other programs read.
#include "codeops/exports.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "codeops/listing.h"

namespace cdist {

namespace {

// Pads with zeros to at least the given digits, in capitals, and never cuts a larger value: with
// two digits, 10 becomes 0x0A and 300 becomes 0x12C. A 32-bit value needs at most eight digits, so
// with the 0x and the closing NUL it takes 11 of the 16 characters.
std::string Hex(std::uint32_t value, std::uint32_t digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", static_cast<int>(digits), value);
  return text;
}

// Only a to z change, by plain arithmetic, so the result doesn't depend on the locale; digits and
// _ pass through, and code_7 becomes CODE_7.
std::string Upper(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

std::string NumbersBytes(const CodeTable& table) {
  std::string bytes;
  // The longest line is 11 bytes: the ten digits of 4294967295 and the LF.
  bytes.reserve(11u * table.count);
  for (std::uint32_t i = 0; i < table.count; ++i) {
    bytes += std::to_string(table.words[i]);
    bytes += '\n';
  }
  return bytes;
}

// The name goes unchecked into the macros and the array's declaration, so it must have passed
// IsCIdentifier before. For the name code, the macros begin with CODE_ while the array stays code.
std::string CHeaderBytes(const CodeTable& table, std::optional<std::uint32_t> distance,
                         const std::string& name) {
  const std::string upper = Upper(name);
  const std::string n = std::to_string(table.width);
  std::string bytes = "/* " + std::to_string(table.count) + " words of " + n + " bits";
  // Tests whether a distance is present, not its value: a known distance of 0 is still written as
  // a number, here and in the macro below.
  bytes += distance ? ", every two at distance " + std::to_string(*distance) + " or more"
                    : ", distance not measured";
  bytes += "; written by codedistance-cli. */\n";
  bytes += "#ifndef " + upper + "_H_INCLUDED\n#define " + upper + "_H_INCLUDED\n\n";
  bytes += "#include <stdint.h>\n\n";
  bytes += "#define " + upper + "_BITS " + n + "u\n";
  if (distance) bytes += "#define " + upper + "_DISTANCE " + std::to_string(*distance) + "u\n";
  bytes += "#define " + upper + "_COUNT " + std::to_string(table.count) + "u\n\n";
  // An empty array is not C: an empty code still has one entry, which the count leaves out.
  bytes +=
      "static const uint32_t " + name + "[" + (table.count == 0 ? "1" : upper + "_COUNT") + "] = {";
  // With no words the loop below adds nothing, so the whole initialiser is {0} on one line, and
  // COUNT stays 0.
  if (table.count == 0) bytes += "0";
  for (std::uint32_t i = 0; i < table.count; ++i) {
    // Indexes 0, 8, 16 and so on begin a new line. Of nine words, the first eight fill one line
    // and the ninth stands alone on the next.
    bytes += i % 8 == 0 ? "\n  " : " ";
    // The digits follow the code's width, not the word: at 10 bits (10 + 3) / 4 gives 3, so 5 is
    // written 0x005u. The u suffix makes the constant unsigned.
    bytes += Hex(table.words[i], HexFieldWidth(table.width)) + "u";
    // No comma follows the last word; one that ends a full line stays on that line.
    if (i + 1 < table.count) bytes += ",";
  }
  bytes += table.count == 0 ? "};\n" : "\n};\n";
  bytes += "\n#endif\n";
  return bytes;
}

// Only numbers, null and fixed keys go in, so nothing needs escaping. The words are in decimal
// because JSON has no hexadecimal numbers.
std::string JsonBytes(const CodeTable& table, std::optional<std::uint32_t> distance) {
  std::string bytes = "{\"bits\": " + std::to_string(table.width) +
                      ", \"distance\": " + (distance ? std::to_string(*distance) : "null") +
                      ", \"count\": " + std::to_string(table.count) + ", \"words\": [";
  for (std::uint32_t i = 0; i < table.count; ++i) {
    // The separator goes before every word but the first, so an empty code gives [] and no comma
    // is left at the end.
    if (i != 0) bytes += ", ";
    bytes += std::to_string(table.words[i]);
  }
  bytes += "]}\n";
  return bytes;
}

// No field can hold a comma, a quote or a line break, so none is quoted. An empty code gives the
// header line alone.
std::string CsvBytes(const CodeTable& table) {
  const std::uint32_t n = table.width;
  std::string bytes(CsvHeader);
  bytes += '\n';
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const std::uint32_t word = table.words[i];
    // At 8 bits, word 10 at index 0 gives 0,10,0x0A,0b00001010. Bits above the width would show in
    // the decimal and hexadecimal fields but not in the binary one.
    bytes += std::to_string(i) + "," + std::to_string(word) + "," + Hex(word, HexFieldWidth(n)) +
             ",0b" + BinaryText(word, n) + "\n";
  }
  return bytes;
}

bool IsCIdentifier(std::string_view name) {
  // The keywords of C99 to C23, and main; the _t names belong to <stdint.h> and POSIX.
  static constexpr std::string_view Keywords[] = {"alignas",
                                                  "alignof",
                                                  "auto",
                                                  "bool",
                                                  "break",
                                                  "case",
                                                  "char",
                                                  "const",
                                                  "constexpr",
                                                  "continue",
                                                  "default",
                                                  "do",
                                                  "double",
                                                  "else",
                                                  "enum",
                                                  "extern",
                                                  "false",
                                                  "float",
                                                  "for",
                                                  "goto",
                                                  "if",
                                                  "inline",
                                                  "int",
                                                  "long",
                                                  "nullptr",
                                                  "register",
                                                  "restrict",
                                                  "return",
                                                  "short",
                                                  "signed",
                                                  "sizeof",
                                                  "static",
                                                  "static_assert",
                                                  "struct",
                                                  "switch",
                                                  "thread_local",
                                                  "true",
                                                  "typedef",
                                                  "typeof",
                                                  "typeof_unqual",
                                                  "union",
                                                  "unsigned",
                                                  "void",
                                                  "volatile",
                                                  "while",
                                                  "_Alignas",
                                                  "_Alignof",
                                                  "_Atomic",
                                                  "_BitInt",
                                                  "_Bool",
                                                  "_Complex",
                                                  "_Decimal128",
                                                  "_Decimal32",
                                                  "_Decimal64",
                                                  "_Generic",
                                                  "_Imaginary",
                                                  "_Noreturn",
                                                  "_Static_assert",
                                                  "_Thread_local",
                                                  "main"};
  // The empty name must go first, since name[0] is read below.
  if (name.empty() || name.size() > 63) return false;
  // Explicit ranges instead of isalpha: the locale has no say, and a negative char, as in UTF-8
  // text, is simply no letter.
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!letter(name[0])) return false;
  if (!std::all_of(name.begin(), name.end(),
                   [&](char c) { return letter(c) || (c >= '0' && c <= '9'); }))
    return false;
  // Without the size test, size() - 2 would wrap round for a one-letter name and substr would
  // throw. This refuses uint32_t, which the written header itself uses.
  if (name.size() >= 2 && name.substr(name.size() - 2) == "_t") return false;
  // The comparison is exact and minds case: int is refused, Int passes.
  return std::find(std::begin(Keywords), std::end(Keywords), name) == std::end(Keywords);
}

}  // namespace cdist
