// @brief The command line of codedistance-cli, parsed strictly.
#include "cli/options.h"

#include <string_view>
#include <tuple>
#include <utility>

#include "cli/optiontable.h"
#include "codeops/exports.h"
#include "search/fastsearch.h"
#include "search/kernelchoice.h"

namespace cdist::cli {

namespace {

// The digits of text in the given base, or nothing when text is empty or holds anything else.
// Values above limit come back as limit + 1, so that no length of input can overflow.
std::optional<std::uint64_t> ReadDigits(std::string_view text, unsigned base, std::uint64_t limit) {
  if (text.empty()) return std::nullopt;
  // With limit 32, "99999" goes 9, then 99, then stays at 99, and 33 is returned. Growth stops
  // after the limit is passed, but the loop runs on so that a bad character later in the text is
  // still refused.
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

// Turns one raw transform into a step whose numbers fit a code of the given width, or throws
// UsageError. The width must be at least 1, since the swap case computes bits - 1 unsigned.
TransformStep CheckStep(const PendingStep& pending, std::uint32_t bits) {
  using Kind = TransformStep::Kind;
  TransformStep step;
  step.kind = pending.kind;
  switch (pending.kind) {
    case Kind::Xor: {
      // The shift is done in 64 bits because a width of 32 would be undefined on a 32-bit value.
      // Width 5 gives 31, width 32 gives 4294967295. The minimum of 1 refuses a mask of zero,
      // which would change nothing.
      const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
      step.first =
          ParseStrictValue(pending.option, pending.text, 1, static_cast<std::uint32_t>(max));
      break;
    }
    case Kind::Swap: {
      // Only the first comma splits. In "1,2,3" the second part is "2,3", which ReadDigits refuses
      // because of its comma. Without a comma both positions stay unset and the same error
      // follows.
      const std::size_t comma = pending.text.find(',');
      std::optional<std::uint64_t> a, b;
      if (comma != std::string::npos) {
        a = ReadDigits(std::string_view(pending.text).substr(0, comma), 10, bits - 1);
        b = ReadDigits(std::string_view(pending.text).substr(comma + 1), 10, bits - 1);
      }
      // A position that is too large arrives here as bits, one above the limit passed to
      // ReadDigits, so the comparisons catch it. For width 8, "3,7" passes and "3,8" does not.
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

// Keeps the steps in the order given and throws at the first one that does not fit. ParseOptions
// calls it once the width is known; otherwise it hands the raw steps on in pendingSteps.
std::vector<TransformStep> CheckSteps(const std::vector<PendingStep>& pending, std::uint32_t bits) {
  std::vector<TransformStep> steps;
  for (const PendingStep& step : pending) steps.push_back(CheckStep(step, bits));
  return steps;
}

std::uint32_t CheckRadius(const std::string& text, std::uint32_t bits) {
  return ParseStrictNumber("--radius", text, 0, bits);
}

// Tells two failures apart: text that is not plain digits, and a number outside min to max. As max
// is the limit for ReadDigits, "40" with a maximum of 32 comes back as 33 and fails the range
// check, while the message still quotes the text as typed.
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

// Like ParseStrictNumber, but a leading $, 0x or 0X switches to base 16: "$1F" and "0x1f" both
// give 31. A leading zero alone does not change the base, so "010" is ten.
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
  // A prefix with nothing after it leaves digits empty, which ReadDigits reports as no number.
  const std::optional<std::uint64_t> value = ReadDigits(digits, base, max);
  if (!value)
    throw UsageError{option + " needs a number from " + Range(min, max) +
                     " (decimal, or hexadecimal after $ or 0x), not '" + text + "'"};
  if (*value < min || *value > max)
    throw UsageError{option + " must lie from " + Range(min, max) + ", not " + text};
  return static_cast<std::uint32_t>(*value);
}

namespace {

// The uses of the options on a command line, in order, with their values as given.
class CommandLine {
 public:
  // Accepts both "--name=value" and "--name value", looks each name up in the option table and
  // throws UsageError at the first argument that does not fit. Rules between different options are
  // left to ParseOptions.
  explicit CommandLine(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      std::string name = args[i];
      std::optional<std::string> value;
      // The split is at the first equals sign, so "--output=a=b" gives the value "a=b". Arguments
      // that do not start with two dashes are looked up whole.
      if (const std::size_t eq = name.find('=');
          name.rfind("--", 0) == 0 && eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
      }
      const OptionRow* row = FindOption(name);
      if (row == nullptr) throw UsageError{"unknown option '" + args[i] + "'"};
      // A row without an argument is a flag. Even "--quiet=" is refused, because an empty value
      // still counts as given.
      if (row->argument == nullptr) {
        if (value) throw UsageError{std::string(row->name) + " takes no value"};
      } else if (!value) {
        if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
        // Advancing i consumes the next argument as the value, whatever it looks like, so it is
        // not read as an option of its own.
        value = args[++i];
      }
      // The check must come before the use is stored: Find then sees only earlier uses. The other
      // way round, every option that may not repeat would count itself as given twice.
      Check(*row, value.value_or(""));
      uses_.push_back({row, value.value_or("")});
    }
  }

  bool Given(std::string_view name) const { return Find(OptionNamed(name)) != nullptr; }
  bool Flag(std::string_view name) const { return Given(name); }
  // Gives the first use only, which is enough for options that may not repeat. No value means the
  // option was absent; an empty string means it was given with an empty value. Repeatable options
  // have to be read through Uses.
  std::optional<std::string> Value(std::string_view name) const {
    const Use* use = Find(OptionNamed(name));
    if (use == nullptr) return std::nullopt;
    return use->value;
  }

  struct Use {
    // Points at the table's row without owning it.
    const OptionRow* row;
    std::string value;
  };
  const std::vector<Use>& Uses() const { return uses_; }

 private:
  // Rows are compared by address, so the row must come from the same table that FindOption
  // searched when the use was stored.
  const Use* Find(const OptionRow& row) const {
    for (const Use& use : uses_)
      if (use.row == &row) return &use;
    return nullptr;
  }

  // What every row asks of its value, whatever the option means.
  void Check(const OptionRow& row, const std::string& value) const {
    // Flags are exempt from this: giving --quiet twice is harmless and passes.
    if (!row.repeats && row.argument != nullptr && Find(row) != nullptr)
      throw UsageError{std::string(row.name) + " given twice"};
    // Wrapping the argument name in a string_view compares its characters; comparing the bare
    // pointers would not.
    if (row.argument != nullptr && std::string_view(row.argument) == "FILE" && value.empty())
      throw UsageError{std::string(row.name) + " needs a file name"};
    if (row.choices != nullptr) {
      std::vector<std::string> choices;
      // Cuts the choices at each bar. When no bar is left, find returns npos and substr takes the
      // whole remainder, so the last choice is added before the loop ends.
      for (std::string_view rest = row.choices;;) {
        const std::size_t bar = rest.find('|');
        choices.emplace_back(rest.substr(0, bar));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
      }
      for (const std::string& choice : choices)
        if (value == choice) return;
      // Joins the choices for the message: "a|b|c" reads "a, b or c", and "a|b" reads "a or b".
      std::string list;
      for (std::size_t c = 0; c < choices.size(); ++c)
        list += (c == 0 ? "" : c + 1 == choices.size() ? " or " : ", ") + choices[c];
      throw UsageError{std::string(row.name) + " must be " + list + ", not '" + value + "'"};
    }
  }

  std::vector<Use> uses_;
};

// Reports no error: a name other than the three tested gives Numbers.
CodeFileForm FileForm(const std::string& name) {
  if (name == "text") return CodeFileForm::Text;
  if (name == "bin") return CodeFileForm::Binary;
  if (name == "csv") return CodeFileForm::Csv;
  return CodeFileForm::Numbers;
}

// Here Text is the result for a name that matches none of the tests.
Format OutputFormat(const std::string& name) {
  if (name == "bin") return Format::Binary;
  if (name == "numbers") return Format::Numbers;
  if (name == "c") return Format::C;
  if (name == "json") return Format::Json;
  if (name == "csv") return Format::Csv;
  return Format::Text;
}

// "W" or "A-B", each from 0 to bits, A no more than B.
std::pair<std::uint32_t, std::uint32_t> ParseWeights(const std::string& text, std::uint32_t bits) {
  // Without a dash, substr up to npos takes the whole text and high copies low, so "5" means 5 to
  // 5. "3-" and "-5" each leave one side empty and are refused, as is "3-5-7", whose second part
  // still holds a dash.
  const std::size_t dash = text.find('-');
  const std::string_view view = text;
  const std::optional<std::uint64_t> low = ReadDigits(view.substr(0, dash), 10, bits);
  const std::optional<std::uint64_t> high =
      dash == std::string::npos ? low : ReadDigits(view.substr(dash + 1), 10, bits);
  if (!low || !high || *low > bits || *high > bits)
    throw UsageError{"--weights needs a weight or a range A-B of weights from " + Range(0, bits) +
                     ", not '" + text + "'"};
  if (*low > *high)
    throw UsageError{"--weights " + text + " is reversed: the first must not exceed the second"};
  return {static_cast<std::uint32_t>(*low), static_cast<std::uint32_t>(*high)};
}

}  // namespace

// Works in stages: the arguments are split and checked against their rows, then combinations are
// judged on the raw text, then numbers are parsed. The width is parsed before distance, weights,
// radius and transforms because it sets their upper bounds. Every refusal is thrown as UsageError.
Options ParseOptions(const std::vector<std::string>& args) {
  using Kind = TransformStep::Kind;
  const CommandLine line(args);
  Options options;
  options.help = line.Flag("--help");
  options.version = line.Flag("--version");
  options.quiet = line.Flag("--quiet");
  options.analyse = line.Flag("--analyse");
  if (const auto format = line.Value("--format")) options.format = OutputFormat(*format);
  options.output = line.Value("--output");
  if (const auto input = line.Value("--input")) options.input = CodeSource{*input};
  if (const auto start = line.Value("--start-from")) options.startFrom = CodeSource{*start};
  // Transforms are gathered from all uses rather than through Value, since they may repeat and
  // their order matters: "--xor 5 --sort --xor 3" must give three steps in that order.
  std::vector<PendingStep> steps;
  for (const CommandLine::Use& use : line.Uses()) {
    const std::string_view name = use.row->name;
    if (name == "--xor") steps.push_back({Kind::Xor, use.row->name, use.value});
    if (name == "--swap") steps.push_back({Kind::Swap, use.row->name, use.value});
    if (name == "--random-swaps") steps.push_back({Kind::RandomSwaps, use.row->name, use.value});
    if (name == "--sort") steps.push_back({Kind::Sort, use.row->name, {}});
  }
  // Returns before the combination rules, so --help works without --bits or --distance. Unknown
  // options and refused choices have already thrown by now.
  if (options.help || options.version) return options;

  const auto bits = line.Value("--bits");
  const auto distance = line.Value("--distance");
  const auto maxWords = line.Value("--max-words");
  const auto order = line.Value("--order");
  const auto words = line.Value("--words");
  const auto weights = line.Value("--weights");
  options.exclude = line.Value("--exclude");
  options.decode = line.Value("--decode");
  const auto radius = line.Value("--radius");
  if (options.input) {
    // A code read is not searched for: what only a search uses has no place here.
    if (distance) throw UsageError{"--distance belongs to a search, not to --input"};
    if (options.startFrom) throw UsageError{"--start-from belongs to a search, not to --input"};
    if (maxWords) throw UsageError{"--max-words belongs to a search, not to --input"};
    if (order) throw UsageError{"--order belongs to a search, not to --input"};
    if (words) throw UsageError{"--words belongs to a search, not to --input"};
    if (weights) throw UsageError{"--weights belongs to a search, not to --input"};
    if (options.exclude) throw UsageError{"--exclude belongs to a search, not to --input"};
  } else if (words) {
    // With --words, whichever of --bits and --distance is absent becomes the question: a given
    // width asks for the largest distance, a given distance for the smallest width. With both
    // given, no question is set and --words acts as a limit.
    if (!bits && !distance) throw UsageError{"--words needs --distance, --bits or both"};
    if (maxWords) throw UsageError{"--words and --max-words both limit the words; give one"};
    if (!bits || !distance) {
      if (options.startFrom)
        throw UsageError{"--start-from with --words needs both --bits and --distance"};
      options.question = bits ? Question::Distance : Question::Width;
    }
  } else {
    // Tested before the two checks below so that a lone --decode is told about --input as well,
    // not merely that --bits is missing.
    if (options.decode && !bits && !distance)
      throw UsageError{"--decode needs a code: --input FILE, or --bits and --distance"};
    if (!bits) throw UsageError{"--bits is missing"};
    if (!distance) throw UsageError{"--distance is missing"};
  }
  if (options.question != Question::None && (weights || options.exclude || options.decode))
    throw UsageError{"--weights, --exclude and --decode need --bits and --distance beside --words"};
  if (order) {
    // Recorded separately so that an explicit "--order weight" can be told from no --order at all.
    options.orderGiven = true;
    options.order = *order == "lex" ? Order::Lex : *order == "best" ? Order::Best : Order::Weight;
  }
  if (const auto inputFormat = line.Value("--input-format")) {
    if (!options.input && !options.startFrom)
      throw UsageError{"--input-format needs --input or --start-from"};
    const CodeFileForm form = FileForm(*inputFormat);
    // At most one of the two sources is set here, since --start-from beside --input was refused
    // above.
    if (options.input) options.input->form = form;
    if (options.startFrom) options.startFrom->form = form;
  }
  if (radius && !options.decode) throw UsageError{"--radius needs --decode"};
  if (options.decode && options.analyse)
    throw UsageError{"--decode and --analyse both print on standard output: give one of them"};
  if (const auto name = line.Value("--name")) {
    if (options.format != Format::C) throw UsageError{"--name needs --format c"};
    if (!IsCIdentifier(*name))
      throw UsageError{"--name must be a C identifier (a letter or _, then letters, digits or _; " +
                       std::string("at most 63; no keyword), not '") + *name + "'"};
    options.name = *name;
  }
  // The minimum of 1 matters beyond the range: the tests of options.bits against 0 below take zero
  // to mean that no width was given.
  if (bits) options.bits = ParseStrictNumber("--bits", *bits, 1, 32);
  if (distance)
    options.distance = ParseStrictNumber("--distance", *distance, 1, bits ? options.bits : 32);
  if (weights && !bits) throw UsageError{"--weights needs --bits"};
  if (weights)
    std::tie(options.minWeight, options.maxWeight) = ParseWeights(*weights, options.bits);
  if (radius) {
    if (options.bits != 0)
      options.radius = CheckRadius(*radius, options.bits);
    else
      options.pendingRadius = radius;
  }
  if (const auto threads = line.Value("--threads"))
    options.threads = ParseStrictNumber("--threads", *threads, 1, MaxSearchThreads);
  if (const auto kernel = line.Value("--kernel")) {
    options.kernel = *KernelNamed(*kernel);
    // Running another kernel in its place would answer a question that was not asked.
    if (!KernelAvailable(options.kernel)) {
      std::string here;
      for (Kernel k : AvailableKernels())
        here += std::string(here.empty() ? "" : ", ") + KernelName(k);
      throw UsageError{"--kernel " + *kernel + ": this CPU cannot run it (it runs " + here + ")"};
    }
  }
  if (maxWords)
    options.maxWords = ParseStrictNumber("--max-words", *maxWords, 1, LargestCodeCapacity);
  if (words) {
    options.words = ParseStrictNumber("--words", *words, 1, LargestCodeCapacity);
    // The wanted count is also the cap on the code's size. Nothing is overwritten, because --words
    // together with --max-words was refused above.
    options.maxWords = *options.words;
  }
  if (options.bits != 0) {
    options.steps = CheckSteps(steps, options.bits);
  } else {
    // Without a width, the ranges for --xor and --swap are unknown, so the steps stay unchecked
    // text here and even a malformed value is not reported yet.
    options.pendingSteps = steps;
  }
  return options;
}

// The option lines come from the same table the parser uses, one pass per group, so a new row in
// either group shows up by itself. The usage lines and the limits in the prose, such as 32 and
// 16384, are literals and must be kept in step by hand.
std::string HelpText() {
  std::string text =
      "Usage: codedistance-cli --bits N --distance D [--start-from FILE]\n"
      "                        [--max-words K] [--order weight|lex|best] [--words M]\n"
      "                        [--weights A-B] [--exclude FILE] [transforms]\n"
      "                        [--analyse | --decode FILE] [--format F]\n"
      "                        [--output FILE] [--threads K] [--kernel NAME]\n"
      "                        [--quiet]\n"
      "       codedistance-cli --words M --distance D [--order O] ...   (fewest bits)\n"
      "       codedistance-cli --words M --bits N [--order O] ...  (largest distance)\n"
      "       codedistance-cli --input FILE [--bits N] [transforms] [--analyse] ...\n"
      "\n"
      "Builds a binary code of N-bit words (1 to 32) in which every two words differ\n"
      "in at least D bit positions (1 to N): the all-zero word, then every word of\n"
      "weight D, D+1, ..., N in combination order, each kept if it is far enough from\n"
      "all words kept so far. The code holds at most 16384 words unless --max-words\n"
      "says otherwise. --order lex takes the candidates 0, 1, 2, ... instead, which\n"
      "often gives a larger code; --order best takes both. Or reads a code with\n"
      "--input. The transforms then change the code in the order they are given;\n"
      "none changes the distance between any two words.\n"
      "\n"
      "Options:\n";
  for (const OptionRow& row : OptionTable())
    if (row.group == OptionGroup::Main) text += HelpLines(row);
  text += "\nTransforms, each as often as wanted:\n";
  for (const OptionRow& row : OptionTable())
    if (row.group == OptionGroup::Transform) text += HelpLines(row);
  text +=
      "\n"
      "Numbers are plain decimal digits (no sign, blank or suffix). An option that\n"
      "takes a value may be given once; the transforms may repeat. While the search or\n"
      "the analysis runs and standard error is a terminal, it shows its progress once\n"
      "a second. Ctrl-C (or SIGTERM or SIGHUP) stops the search: the words found so\n"
      "far are still transformed and written. A stop that comes only once the search\n"
      "has ended, during the transforms, writes nothing. A stopped analysis prints no\n"
      "report.\n"
      "\n"
      "Exit codes: 0 done; 1 the output could not be written, or the system refused\n"
      "memory or another resource (nothing is written); 2 bad command line or input\n"
      "file; 3 the code reached its most words, 16384 or --max-words (they are still\n"
      "written); 130 stopped.\n";
  return text;
}

std::string VersionText() {
  return std::string("codedistance-cli ") + CD_VERSION + "\n";
}

}  // namespace cdist::cli
