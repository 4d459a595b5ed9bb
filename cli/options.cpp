// @brief The command line of codedistance-cli, parsed strictly.
#include "cli/options.h"

namespace cdist::cli {

std::uint32_t ParseStrictNumber(const std::string& option, const std::string& text,
                                std::uint32_t min, std::uint32_t max) {
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{option + " needs a decimal number from " + range + ", not '" + text + "'"};
  std::uint64_t value = 0;
  for (char c : text) {
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > max) break;
  }
  if (value < min || value > max)
    throw UsageError{option + " must lie from " + range + ", not " + text};
  return static_cast<std::uint32_t>(value);
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  std::optional<std::string> bits, distance;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
      return args[++i];
    };
    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--bits" || name == "-n") {
      bits = value();
    } else if (name == "--distance" || name == "-d") {
      distance = value();
    } else if (name == "--format") {
      const std::string format = value();
      if (format == "text") options.format = Format::Text;
      else if (format == "bin") options.format = Format::Binary;
      else throw UsageError{"--format must be text or bin, not '" + format + "'"};
    } else if (name == "--output" || name == "-o") {
      options.output = value();
      if (options.output->empty()) throw UsageError{"--output needs a file name"};
    } else {
      throw UsageError{"unknown option '" + args[i] + "'"};
    }
  }
  if (options.help) return options;
  if (!bits) throw UsageError{"--bits is missing"};
  if (!distance) throw UsageError{"--distance is missing"};
  options.bits = ParseStrictNumber("--bits", *bits, 1, 32);
  options.distance = ParseStrictNumber("--distance", *distance, 1, options.bits);
  return options;
}

std::string HelpText() {
  return "Usage: codedistance-cli --bits N --distance D [--format text|bin] [--output FILE]\n"
         "\n"
         "Builds a binary code of N-bit words (1 to 32) in which every two words differ in at\n"
         "least D bit positions (1 to N): the all-zero word, then every word of weight D, D+1,\n"
         "..., N in combination order, each kept if it is far enough from all words kept so far.\n"
         "The code holds at most 16384 words.\n"
         "\n"
         "Options:\n"
         "  -n, --bits N        word width, 1 to 32\n"
         "  -d, --distance D    minimal distance, 1 to N\n"
         "      --format F      text (default): one line per word, decimal = $hex = 0bbinary,\n"
         "                      each ended by CR LF; bin: the words as 32-bit little-endian\n"
         "  -o, --output FILE   write to FILE (replaced only once it is complete) instead of\n"
         "                      standard output\n"
         "  -h, --help          show this text\n"
         "\n"
         "Exit codes: 0 done; 1 the output could not be written; 2 bad command line;\n"
         "3 the code reached 16384 words (they are still written).\n";
}

}  // namespace cdist::cli
