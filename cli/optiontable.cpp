// @brief The options of codedistance-cli, one row each.
//
// To add an option:
//   1. add its row below, where --help should list it: long name, short name (or 0), argument
//      (nullptr for a flag), one sentence of meaning, the default (or nullptr), the values it
//      takes when they are a fixed few ("a|b|c"), its group, and whether it may repeat;
//   2. read it in ParseOptions (cli/options.cpp) with Given/Value/Flag/Uses and store it in
//      Options (cli/options.h);
//   3. give it a `.TP` entry in the manual page (cli/codedistance-cli.1) and a row in the
//      README's option table, with the same names, argument and default ("Default: X." in the
//      manual page); tests/cli/options_test.cpp fails until they agree.
// The parser refuses a second use of an option that does not repeat, a value for a flag, a
// value outside `choices`, and an empty FILE, before any row's own handling.
#include "cli/optiontable.h"

#include <stdexcept>

namespace cdist::cli {

namespace {

using G = OptionGroup;

const OptionRow Rows[] = {
    {"--bits", 'n', "N",
     "word width, 1 to 32 (with --input: the width of the code read, which it may leave out)",
     nullptr},
    {"--distance", 'd', "D", "minimal distance, 1 to N", nullptr},
    {"--start-from", 0, "FILE",
     "begin the search with the words of FILE, in file order; they must lie at distance D or "
     "more from each other",
     nullptr},
    {"--max-words", 0, "K", "the most words the search may keep, 1 to 67108864 (2^26)", "16384"},
    {"--order", 0, "O",
     "the order of the candidates: weight (each weight in combination order, as the window "
     "takes them), lex (0, 1, 2, ... in numeric order; without start words a linear code) or "
     "best (both, keeping the larger, the weight order on a tie)",
     "weight", "weight|lex|best"},
    {"--words", 0, "M",
     "how many words are wanted, 1 to 67108864: with --distance and no --bits, the fewest bits "
     "whose code reaches M words; with --bits and no --distance, the largest distance; with "
     "both, the search stops at M words",
     nullptr},
    {"--weights", 0, "A-B",
     "take only candidates whose weight (number of ones) lies from A to B, or is W given alone, "
     "0 to N; the all-zero word only when A is 0",
     "0-N"},
    {"--exclude", 0, "FILE",
     "never take the words of FILE (any form --input reads), however far from the others", nullptr},
    {"--input", 0, "FILE",
     "read the code from FILE (- for standard input) instead of searching for one", nullptr},
    {"--input-format", 0, "F",
     "the form of the --input or --start-from file: text (the listing this program writes), bin "
     "(needs --bits), numbers (one a line: decimal, $hex, 0xhex or 0bbinary; blank lines and # "
     "comments allowed) or csv (as --format csv writes it)",
     "found from the content", "text|bin|numbers|csv"},
    {"--analyse", 0, nullptr,
     "print a report on the code (distances, weights, linearity) on standard output; the code "
     "itself then goes only to --output",
     nullptr},
    {"--decode", 0, "FILE",
     "for every received word of FILE (numbers, - for standard input) print the received word, "
     "the nearest code word and their distance, then unique, tie K or none; the code itself "
     "then goes only to --output",
     nullptr},
    {"--radius", 0, "T",
     "with --decode: report none for a received word farther than T, 0 to N, from every code "
     "word",
     "(d-1)/2, d the code's minimum distance"},
    {"--format", 0, "F",
     "text: one line per word, decimal = $hex = 0bbinary, each ended by CR LF; bin: the words as "
     "32-bit little-endian numbers; numbers: one decimal word a line; c: a C header with the "
     "words as an array; json: bits, distance, count and words; csv: index,decimal,hex,binary",
     "text", "text|bin|numbers|c|json|csv"},
    {"--name", 0, "NAME", "with --format c: the name of the array, a C identifier", "code"},
    {"--output", 'o', "FILE",
     "write to FILE, replaced only once it is complete (- for standard output)", "standard output"},
    {"--threads", 0, "K",
     "search and analyse with K threads, 1 to 256; the result is the same for every K",
     "every core the program may run on"},
    {"--kernel", 0, "NAME",
     "the search's CPU kernel: portable (any CPU), avx2, avx512 (x86) or neon (64-bit ARM); one "
     "this CPU cannot run is refused; the result is the same for every kernel",
     "auto, the fastest this CPU runs", "auto|portable|avx2|avx512|neon"},
    {"--quiet", 'q', nullptr, "no progress line on standard error", nullptr},
    {"--help", 'h', nullptr, "show a summary of the options", nullptr},
    {"--version", 0, nullptr, "show the version", nullptr},

    {"--xor", 0, "VALUE",
     "XOR every word with VALUE, 1 to 2^N-1: decimal, or hexadecimal after $ or 0x ($FF, 0xff)",
     nullptr, nullptr, G::Transform, true},
    {"--swap", 0, "A,B", "exchange bit positions A and B (0 to N-1) in every word", nullptr,
     nullptr, G::Transform, true},
    {"--random-swaps", 0, "K",
     "K exchanges (1 to 10000) of pseudo-random bit positions; every run draws the same "
     "sequence, as the window does",
     nullptr, nullptr, G::Transform, true},
    {"--sort", 0, nullptr, "sort the words in ascending order", nullptr, nullptr, G::Transform,
     true},
};

// The column where --help starts the meanings, and the width it wraps them to.
constexpr std::size_t MeaningColumn = 24;
constexpr std::size_t LineWidth = 80;

}  // namespace

std::span<const OptionRow> OptionTable() {
  return Rows;
}

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : Rows) {
    if (name == row.name) return &row;
    if (row.shortName != 0 && name.size() == 2 && name[0] == '-' && name[1] == row.shortName)
      return &row;
  }
  return nullptr;
}

const OptionRow& OptionNamed(std::string_view name) {
  const OptionRow* row = FindOption(name);
  if (row == nullptr || name != row->name)
    throw std::logic_error("no option " + std::string(name) + " in the table");
  return *row;
}

std::string OptionSynopsis(const OptionRow& row) {
  std::string text;
  if (row.shortName != 0) text += std::string("-") + row.shortName + ", ";
  text += row.name;
  if (row.argument) text += std::string(" ") + row.argument;
  return text;
}

std::string HelpLines(const OptionRow& row) {
  std::string head = "  ";
  head += row.shortName != 0 ? std::string("-") + row.shortName + ", " : "    ";
  head += row.name;
  if (row.argument) head += std::string(" ") + row.argument;

  std::string meaning = row.meaning;
  if (row.defaultValue) meaning += std::string(" (default: ") + row.defaultValue + ")";

  std::string text;
  std::string line = head;
  if (line.size() + 1 > MeaningColumn) {
    text += line + "\n";
    line.clear();
  }
  line.resize(MeaningColumn, ' ');
  bool lineEmpty = true;
  std::size_t at = 0;
  while (at < meaning.size()) {
    std::size_t end = meaning.find(' ', at);
    if (end == std::string::npos) end = meaning.size();
    const std::string word = meaning.substr(at, end - at);
    at = end + 1;
    if (!lineEmpty && line.size() + 1 + word.size() > LineWidth - 1) {
      text += line + "\n";
      line.assign(MeaningColumn, ' ');
      lineEmpty = true;
    }
    if (!lineEmpty) line += ' ';
    line += word;
    lineEmpty = false;
  }
  return text + line + "\n";
}

}  // namespace cdist::cli
