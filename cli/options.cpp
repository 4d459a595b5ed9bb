// @brief The command line of codedistance-cli, parsed strictly.
#include "cli/options.h"

#include <string_view>

#include "search/fastsearch.h"

namespace cdist::cli {

namespace {

// The digits of text in the given base, or nothing when text is empty or holds anything else.
// Values above limit come back as limit + 1, so that no length of input can overflow.
std::optional<std::uint64_t> ReadDigits(std::string_view text, unsigned base, std::uint64_t limit) {
  // An option given as "--bits=" arrives here as empty text and must not pass for 0.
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
    // Once value has passed limit it is left alone, but the loop goes on, so a bad character
    // further back is still found. With limit 32, "1000" stops growing at 100 and comes back as
    // 33, while "1000x" gives nothing.
    if (value <= limit) value = value * base + digit;
  }
  return value <= limit ? value : limit + 1;
}

std::string Range(std::uint64_t min, std::uint64_t max) {
  return std::to_string(min) + " to " + std::to_string(max);
}

// Turns the text of one transform into numbers checked against the width. The width must be 1 to
// 32: with 0, bits - 1 would wrap round to a huge limit. ParseOptions therefore holds the steps
// back while it knows no width.
TransformStep CheckStep(const PendingStep& pending, std::uint32_t bits) {
  using Kind = TransformStep::Kind;
  TransformStep step;
  step.kind = pending.kind;
  switch (pending.kind) {
    case Kind::Xor: {
      // Shifted in 64 bits, because a 32-bit shift by 32 is undefined. Width 8 gives 255 and width
      // 32 gives 4294967295, which still fits the cast below.
      const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
      step.first =
          ParseStrictValue(pending.option, pending.text, 1, static_cast<std::uint32_t>(max));
      break;
    }
    case Kind::Swap: {
      // Split at the first comma. In "3,5,7" the second part is "5,7", which ReadDigits refuses
      // for its comma; with no comma at all, a and b both stay empty and the same message follows.
      const std::size_t comma = pending.text.find(',');
      std::optional<std::uint64_t> a, b;
      if (comma != std::string::npos) {
        a = ReadDigits(std::string_view(pending.text).substr(0, comma), 10, bits - 1);
        b = ReadDigits(std::string_view(pending.text).substr(comma + 1), 10, bits - 1);
      }
      // The empty cases are tested first, so neither value is read while absent. A position that
      // is too high comes back from ReadDigits as bits, one past the limit, and is caught here.
      // Equal positions such as "7,7" are accepted.
      if (!a || !b || *a > bits - 1 || *b > bits - 1)
        throw UsageError{pending.option + " needs two bit positions A,B from " +
                         Range(0, bits - 1) + ", not '" + pending.text + "'"};
      step.first = static_cast<std::uint32_t>(*a);
      step.second = static_cast<std::uint32_t>(*b);
      break;
    }
    case Kind::RandomSwaps:
      // The count of swaps does not depend on the width, so its limit is fixed. The help text
      // states the same 10000 and has to change with it.
      step.first = ParseStrictNumber(pending.option, pending.text, 1, 10000);
      break;
    case Kind::Sort:
      break;
  }
  return step;
}

}  // namespace

// Keeps the order of the steps, since they are applied in the order given. The first step that
// does not suit the width throws, and no partial list is returned.
std::vector<TransformStep> CheckSteps(const std::vector<PendingStep>& pending, std::uint32_t bits) {
  std::vector<TransformStep> steps;
  for (const PendingStep& step : pending) steps.push_back(CheckStep(step, bits));
  return steps;
}

// Text that is not a number and a number out of range get different messages. Both quote the text
// as typed, because the value may have been capped: "40" against a maximum of 32 is read as 33,
// yet the message says 40.
std::uint32_t ParseStrictNumber(const std::string& option, const std::string& text,
                                std::uint32_t min, std::uint32_t max) {
  const std::optional<std::uint64_t> value = ReadDigits(text, 10, max);
  if (!value)
    throw UsageError{option + " needs a decimal number from " + Range(min, max) + ", not '" + text +
                     "'"};
  // ReadDigits caps only at the top, so the lower limit is enforced here.
  if (*value < min || *value > max)
    throw UsageError{option + " must lie from " + Range(min, max) + ", not " + text};
  return static_cast<std::uint32_t>(*value);
}

// Like ParseStrictNumber, but a prefix of $ or 0x switches to base 16: "$FF" and "0xff" both give
// 255. A leading zero alone means nothing special, so "010" is ten.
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
  // A prefix with nothing after it leaves digits empty, and so is refused as no number.
  const std::optional<std::uint64_t> value = ReadDigits(digits, base, max);
  if (!value)
    throw UsageError{option + " needs a number from " + Range(min, max) +
                     " (decimal, or hexadecimal after $ or 0x), not '" + text + "'"};
  if (*value < min || *value > max)
    throw UsageError{option + " must lie from " + Range(min, max) + ", not " + text};
  return static_cast<std::uint32_t>(*value);
}

// Works in two passes. The loop only collects the texts, because options may come in any order and
// some limits depend on others; the checks after it then see the whole command line. Throws
// UsageError at the first thing that does not fit.
Options ParseOptions(const std::vector<std::string>& args) {
  using Kind = TransformStep::Kind;
  Options options;
  // Kept as optional texts so that an option left out can be told from one that was given. When an
  // option is repeated, the last one wins.
  std::optional<std::string> bits, distance, threads, maxWords, inputFormat;
  std::vector<PendingStep> steps;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // Only names that begin with "--" are split, and at the first "=": "--output=a=b" gives the
    // value "a=b". A short "-n=8" stays whole and ends up as an unknown option.
    if (const std::size_t eq = name.find('=');
        name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // Moves i on when the value is the next argument, so a branch may call it only once. That
    // argument is taken whatever it looks like: "--output --quiet" names a file "--quiet".
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
      return args[++i];
    };
    // Refuses "--quiet=yes" rather than ignoring the value.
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
    } else if (name == "--input") {
      // The form cannot be filled in yet, as --input-format may still follow; it is set after the
      // loop.
      options.input = CodeSource{value()};
      if (options.input->path.empty()) throw UsageError{"--input needs a file name"};
    } else if (name == "--start-from") {
      options.startFrom = CodeSource{value()};
      if (options.startFrom->path.empty()) throw UsageError{"--start-from needs a file name"};
    } else if (name == "--input-format") {
      inputFormat = value();
    } else if (name == "--max-words") {
      maxWords = value();
    } else if (name == "--analyse") {
      options.analyse = flag();
    } else if (name == "--xor") {
      // Stored as text, since --bits may come later or the width may only be known from the input
      // file. The name goes along so that a later message can say which option was wrong.
      steps.push_back({Kind::Xor, name, value()});
    } else if (name == "--swap") {
      steps.push_back({Kind::Swap, name, value()});
    } else if (name == "--random-swaps") {
      steps.push_back({Kind::RandomSwaps, name, value()});
    } else if (name == "--sort") {
      // Called only for its check that no value was attached.
      flag();
      steps.push_back({Kind::Sort, name, {}});
    } else {
      // Quotes args[i] rather than name, so the message shows the argument with its "=value" part
      // as well.
      throw UsageError{"unknown option '" + args[i] + "'"};
    }
  }
  // Leaves before the checks for missing options, so --help works alone. An unknown option or a
  // missing value in the loop has already thrown by then.
  if (options.help || options.version) return options;
  if (options.input) {
    // A code read is not searched for: what only a search uses has no place here.
    if (distance) throw UsageError{"--distance belongs to a search, not to --input"};
    if (options.startFrom) throw UsageError{"--start-from belongs to a search, not to --input"};
    if (maxWords) throw UsageError{"--max-words belongs to a search, not to --input"};
  } else {
    // With --input the width is optional, so only a search insists on it.
    if (!bits) throw UsageError{"--bits is missing"};
    if (!distance) throw UsageError{"--distance is missing"};
  }
  if (inputFormat) {
    CodeFileForm form;
    if (*inputFormat == "text")
      form = CodeFileForm::Text;
    else if (*inputFormat == "bin")
      form = CodeFileForm::Binary;
    else if (*inputFormat == "numbers")
      form = CodeFileForm::Numbers;
    else
      throw UsageError{"--input-format must be text, bin or numbers, not '" + *inputFormat + "'"};
    // Tested after the form's own name, so a misspelt form is reported first. --input rules out
    // --start-from above, which leaves exactly one source to receive the form.
    if (!options.input && !options.startFrom)
      throw UsageError{"--input-format needs --input or --start-from"};
    if (options.input) options.input->form = form;
    if (options.startFrom) options.startFrom->form = form;
  }
  // Has to come before the distance, whose upper limit is options.bits. A distance that gets this
  // far belongs to a search, for which --bits was required above.
  if (bits) options.bits = ParseStrictNumber("--bits", *bits, 1, 32);
  if (distance) options.distance = ParseStrictNumber("--distance", *distance, 1, options.bits);
  if (threads) options.threads = ParseStrictNumber("--threads", *threads, 1, MaxSearchThreads);
  if (maxWords)
    options.maxWords = ParseStrictNumber("--max-words", *maxWords, 1, LargestCodeCapacity);
  // A given width is at least 1, so 0 can stand for none. The steps then wait in pendingSteps
  // until the file has been read and its width is known, when the caller passes them to
  // CheckSteps.
  if (options.bits != 0) {
    options.steps = CheckSteps(steps, options.bits);
  } else {
    options.pendingSteps = steps;
  }
  return options;
}

// The limits and defaults are typed into this text as plain digits, so a change to
// MaxSearchThreads, LargestCodeCapacity or the range of a transform has to be made here by hand.
std::string HelpText() {
  return "Usage: codedistance-cli --bits N --distance D [--start-from FILE] [--max-words K]\n"
         "                        [transforms] [--analyse] [--format text|bin] [--output FILE]\n"
         "                        [--threads K] [--quiet]\n"
         "       codedistance-cli --input FILE [--bits N] [transforms] [--analyse] ...\n"
         "\n"
         "Builds a binary code of N-bit words (1 to 32) in which every two words differ in at\n"
         "least D bit positions (1 to N): the all-zero word, then every word of weight D, D+1,\n"
         "..., N in combination order, each kept if it is far enough from all words kept so far.\n"
         "The code holds at most 16384 words unless --max-words says otherwise. Or reads a code\n"
         "with --input. The transforms then change the code in the order they are given; none\n"
         "changes the distance between any two words.\n"
         "\n"
         "Options:\n"
         "  -n, --bits N          word width, 1 to 32 (with --input: the width of the code read)\n"
         "  -d, --distance D      minimal distance, 1 to N\n"
         "      --start-from FILE begin the search with the words of FILE, in file order; they\n"
         "                        must lie at distance D or more from each other\n"
         "      --max-words K     the most words the search may keep, 1 to 67108864 (default\n"
         "                        16384)\n"
         "      --input FILE      read the code from FILE (- for standard input) instead of\n"
         "                        searching for one\n"
         "      --input-format F  the form of the --input or --start-from file: text (the\n"
         "                        listing this program writes), bin (needs --bits) or numbers\n"
         "                        (one a line: decimal, $hex, 0xhex or 0bbinary; blank lines and\n"
         "                        # comments allowed); found from the content when not given\n"
         "      --analyse         print a report on the code (distances, weights, linearity) on\n"
         "                        standard output; the code itself only goes to --output\n"
         "      --format F        text (default): one line per word, decimal = $hex = 0bbinary,\n"
         "                        each ended by CR LF; bin: the words as 32-bit little-endian\n"
         "  -o, --output FILE     write to FILE (replaced only once it is complete) instead of\n"
         "                        standard output\n"
         "      --threads K       search and analyse with K threads, 1 to 256 (default: every\n"
         "                        core)\n"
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
         "Numbers are plain decimal digits (no sign, blank or suffix). While the search or the\n"
         "analysis runs and standard error is a terminal, it shows its progress once a second.\n"
         "Ctrl-C (or SIGTERM or SIGHUP) stops the search: the words found so far are still\n"
         "transformed and written. A stop that comes only once the search has ended, during the\n"
         "transforms, writes nothing. A stopped analysis prints no report.\n"
         "\n"
         "Exit codes: 0 done; 1 the output could not be written, or the system refused memory\n"
         "or another resource (nothing is written); 2 bad command line or input file; 3 the\n"
         "code reached its most words, 16384 or --max-words (they are still written);\n"
         "130 stopped.\n";
}

// The std::string at the front is what lets + join the pieces, since two string literals cannot be
// added.
std::string VersionText() {
  return std::string("codedistance-cli ") + CD_VERSION + "\n";
}

}  // namespace cdist::cli
