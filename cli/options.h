// @brief The command line of codedistance-cli, parsed strictly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codeops/codereader.h"
#include "search/codetable.h"
#include "search/greedy.h"

namespace cdist::cli {

enum class Format { Text, Binary, Numbers, C, Json, Csv };

// One transform of the found code, applied in command-line order.
struct TransformStep {
  enum class Kind { Xor, Swap, RandomSwaps, Sort };
  Kind kind = Kind::Sort;
  std::uint32_t first = 0;   // the XOR value, the first bit position or the iteration count
  std::uint32_t second = 0;  // the second bit position
};

inline bool operator==(const TransformStep& a, const TransformStep& b) {
  return a.kind == b.kind && a.first == b.first && a.second == b.second;
}

// A transform waiting for the width, which a code read with --input may give only once read.
struct PendingStep {
  TransformStep::Kind kind = TransformStep::Kind::Sort;
  std::string option;
  std::string text;
};

// A code file and the form it is read in.
struct CodeSource {
  std::string path;  // "-": standard input
  CodeFileForm form = CodeFileForm::Detect;
};

// The order in which the search takes its candidates.
enum class Order { Weight, Lex, Best };

// What --words asks: nothing, the fewest bits for D, or the largest distance for N.
enum class Question { None, Width, Distance };

struct Options {
  std::uint32_t bits = 0;  // with --input: 0 when not given
  std::uint32_t distance = 0;
  std::optional<CodeSource> input;      // a code read instead of searched for
  std::optional<CodeSource> startFrom;  // the words a search begins with
  std::uint32_t maxWords = MaxCodeWords;
  Order order = Order::Weight;
  bool orderGiven = false;  // the search then ends with its summary
  std::optional<std::uint32_t> words;  // --words
  Question question = Question::None;
  std::uint32_t minWeight = 0;  // --weights; maxWeight stays 32 without it, for every width
  std::uint32_t maxWeight = 32;
  std::optional<std::string> exclude;  // the file of words a search never takes
  bool analyse = false;
  std::optional<std::string> decode;  // the file of received words
  std::optional<std::uint32_t> radius;
  std::optional<std::string> pendingRadius;  // --radius waiting for the width of --input
  Format format = Format::Text;
  std::string name = "code";  // of the C array
  std::optional<std::string> output;  // standard output when empty
  std::vector<TransformStep> steps;   // checked; empty while pendingSteps wait for the width
  std::vector<PendingStep> pendingSteps;
  std::uint32_t threads = 0;  // 0: the search's default (every core)
  Kernel kernel = Kernel::Auto;  // one this CPU runs
  bool quiet = false;
  bool help = false;
  bool version = false;
};

struct UsageError {
  std::string message;
};

// Throws UsageError for anything that is not a valid command line. Every value, the transforms'
// included, is checked here, so nothing is computed for a command line that is refused.
Options ParseOptions(const std::vector<std::string>& args);

// The transforms that waited for the width of the code read with --input.
std::vector<TransformStep> CheckSteps(const std::vector<PendingStep>& pending, std::uint32_t bits);

// --radius at the width of the code: 0 to bits.
std::uint32_t CheckRadius(const std::string& text, std::uint32_t bits);

// A plain decimal number from min to max: digits only, no sign, blank or suffix. Leading zeros
// are read as decimal ("007" is 7).
std::uint32_t ParseStrictNumber(const std::string& option, const std::string& text,
                                std::uint32_t min, std::uint32_t max);

// A decimal number, or a hexadecimal one after "$", "0x" or "0X", from min to max.
std::uint32_t ParseStrictValue(const std::string& option, const std::string& text,
                               std::uint32_t min, std::uint32_t max);

std::string HelpText();
std::string VersionText();

}  // namespace cdist::cli
