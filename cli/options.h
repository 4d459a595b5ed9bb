// @brief The command line of codedistance-cli, parsed strictly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cdist::cli {

enum class Format { Text, Binary };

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

struct Options {
  std::uint32_t bits = 0;
  std::uint32_t distance = 0;
  Format format = Format::Text;
  std::optional<std::string> output;  // standard output when empty
  std::vector<TransformStep> steps;
  std::uint32_t threads = 0;  // 0: the search's default (every core)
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
