// @brief The command line of codedistance-cli, parsed strictly.
#include "cli/options.h"

#include <string_view>

#include "search/fastsearch.h"

namespace cdist::cli {

namespace {

// The digits of text in the given base, or nothing when text is empty or holds anything else.
// Values above limit come back as limit + 1, so that no length of input can overflow.
std::optional<std::uint64_t> ReadDigits(std::string_view text, unsigned base, std::uint64_t limit) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    if (value <= limit) value = value * base + digit;
  }
  return value <= limit ? value : limit + 1;
}

std::string Range(std::uint64_t min, std::uint64_t max) {
  return std::to_string(min) + " to " + std::to_string(max);
}

// The transforms wait for --bits, which may come after them, before they are checked.
struct PendingStep {
  TransformStep::Kind kind;
  std::string option;
  std::string text;
};

TransformStep CheckStep(const PendingStep& pending, std::uint32_t bits) {
  using Kind = TransformStep::Kind;
  TransformStep step;
  step.kind = pending.kind;
  switch (pending.kind) {
    case Kind::Xor: {
      const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
      step.first =
          ParseStrictValue(pending.option, pending.text, 1, static_cast<std::uint32_t>(max));
      break;
    }
    case Kind::Swap: {
      const std::size_t comma = pending.text.find(',');
      std::optional<std::uint64_t> a, b;
      if (comma != std::string::npos) {
        a = ReadDigits(std::string_view(pending.text).substr(0, comma), 10, bits - 1);
        b = ReadDigits(std::string_view(pending.text).substr(comma + 1), 10, bits - 1);
      }
      if (!a || !b || *a > bits - 1 || *b > bits - 1)
        throw UsageError{pending.option + " needs two bit positions A,B from " +
                         Range(0, bits - 1) + ", not '" + pending.text + "'"};
      step.first = static_cast<std::uint32_t>(*a);
      step.second = static_cast<std::uint32_t>(*b);
      break;
    }
    case Kind::RandomSwaps:
      step.first = ParseStrictNumber(pending.option, pending.text, 1, 10000);
      break;
    case Kind::Sort:
      break;
  }
  return step;
}

}  // namespace

std::uint32_t ParseStrictNumber(const std::string& option, const std::string& text,
                                std::uint32_t min, std::uint32_t max) {
  const std::optional<std::uint64_t> value = ReadDigits(text, 10, max);
  if (!value)
    throw UsageError{option + " needs a decimal number from " + Range(min, max) + ", not '" + text +
                     "'"};
  if (*value < min || *value > max)
    throw UsageError{option + " must lie from " + Range(min, max) + ", not " + text};
  return static_cast<std::uint32_t>(*value);
}

std::uint32_t ParseStrictValue(const std::string& option, const std::string& text,
                               std::uint32_t min, std::uint32_t max) {
  std::string_view digits = text;
  unsigned base = 10;
  if (digits.substr(0, 1) == "$") {
    digits.remove_prefix(1);
    base = 16;
  } else if (digits.substr(0, 2) == "0x" || digits.substr(0, 2) == "0X") {
    digits.remove_prefix(2);
    base = 16;
  }
  const std::optional<std::uint64_t> value = ReadDigits(digits, base, max);
  if (!value)
    throw UsageError{option + " needs a number from " + Range(min, max) +
                     " (decimal, or hexadecimal after $ or 0x), not '" + text + "'"};
  if (*value < min || *value > max)
    throw UsageError{option + " must lie from " + Range(min, max) + ", not " + text};
  return static_cast<std::uint32_t>(*value);
}

Options ParseOptions(const std::vector<std::string>& args) {
  using Kind = TransformStep::Kind;
  Options options;
  std::optional<std::string> bits, distance, threads;
  std::vector<PendingStep> steps;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = name.find('=');
        name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
      return args[++i];
    };
    auto flag = [&]() {
      if (inlineValue) throw UsageError{name + " takes no value"};
      return true;
    };
    if (name == "--help" || name == "-h") {
      options.help = flag();
    } else if (name == "--version") {
      options.version = flag();
    } else if (name == "--quiet" || name == "-q") {
      options.quiet = flag();
    } else if (name == "--bits" || name == "-n") {
      bits = value();
    } else if (name == "--distance" || name == "-d") {
      distance = value();
    } else if (name == "--threads") {
      threads = value();
    } else if (name == "--format") {
      const std::string format = value();
      if (format == "text")
        options.format = Format::Text;
      else if (format == "bin")
        options.format = Format::Binary;
      else
        throw UsageError{"--format must be text or bin, not '" + format + "'"};
    } else if (name == "--output" || name == "-o") {
      options.output = value();
      if (options.output->empty()) throw UsageError{"--output needs a file name"};
    } else if (name == "--xor") {
      steps.push_back({Kind::Xor, name, value()});
    } else if (name == "--swap") {
      steps.push_back({Kind::Swap, name, value()});
    } else if (name == "--random-swaps") {
      steps.push_back({Kind::RandomSwaps, name, value()});
    } else if (name == "--sort") {
      flag();
      steps.push_back({Kind::Sort, name, {}});
    } else {
      throw UsageError{"unknown option '" + args[i] + "'"};
    }
  }
  if (options.help || options.version) return options;
  if (!bits) throw UsageError{"--bits is missing"};
  if (!distance) throw UsageError{"--distance is missing"};
  options.bits = ParseStrictNumber("--bits", *bits, 1, 32);
  options.distance = ParseStrictNumber("--distance", *distance, 1, options.bits);
  if (threads) options.threads = ParseStrictNumber("--threads", *threads, 1, MaxSearchThreads);
  for (const PendingStep& step : steps) options.steps.push_back(CheckStep(step, options.bits));
  return options;
}

std::string HelpText() {
  return "Usage: codedistance-cli --bits N --distance D [transforms] [--format text|bin]\n"
         "                        [--output FILE] [--threads K] [--quiet]\n"
         "\n"
         "Builds a binary code of N-bit words (1 to 32) in which every two words differ in at\n"
         "least D bit positions (1 to N): the all-zero word, then every word of weight D, D+1,\n"
         "..., N in combination order, each kept if it is far enough from all words kept so far.\n"
         "The code holds at most 16384 words. The transforms then change the code in the order\n"
         "they are given; none changes the distance between any two words.\n"
         "\n"
         "Options:\n"
         "  -n, --bits N          word width, 1 to 32\n"
         "  -d, --distance D      minimal distance, 1 to N\n"
         "      --format F        text (default): one line per word, decimal = $hex = 0bbinary,\n"
         "                        each ended by CR LF; bin: the words as 32-bit little-endian\n"
         "  -o, --output FILE     write to FILE (replaced only once it is complete) instead of\n"
         "                        standard output\n"
         "      --threads K       search with K threads, 1 to 256 (default: every core)\n"
         "  -q, --quiet           no progress line on standard error\n"
         "  -h, --help            show this text\n"
         "      --version         show the version\n"
         "\n"
         "Transforms, each as often as wanted:\n"
         "      --xor VALUE       XOR every word with VALUE, 1 to 2^N-1: decimal, or hexadecimal\n"
         "                        after $ or 0x ($FF, 0xff)\n"
         "      --swap A,B        exchange bit positions A and B (0 to N-1) in every word\n"
         "      --random-swaps K  K exchanges (1 to 10000) of pseudo-random bit positions; every\n"
         "                        run draws the same sequence, as the window does\n"
         "      --sort            sort the words in ascending order\n"
         "\n"
         "Numbers are plain decimal digits (no sign, blank or suffix). While the search runs and\n"
         "standard error is a terminal, it shows the time, the weight being visited and the words\n"
         "found so far, once a second. Ctrl-C (or SIGTERM) stops the search: the words found so\n"
         "far are still transformed and written. A stop that comes only once the search has\n"
         "ended, during the transforms, writes nothing.\n"
         "\n"
         "Exit codes: 0 done; 1 the output could not be written, or the system refused memory\n"
         "or another resource (nothing is written); 2 bad command line; 3 the code reached\n"
         "16384 words (they are still written); 130 stopped.\n";
}

std::string VersionText() {
  return std::string("codedistance-cli ") + CD_VERSION + "\n";
}

}  // namespace cdist::cli
