// @brief The command line of codedistance-cli, parsed strictly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cdist::cli {

enum class Format { Text, Binary };

struct Options {
  std::uint32_t bits = 0;
  std::uint32_t distance = 0;
  Format format = Format::Text;
  std::optional<std::string> output;  // standard output when empty
  bool help = false;
};

// Throws UsageError for anything that is not a valid command line.
Options ParseOptions(const std::vector<std::string>& args);

struct UsageError {
  std::string message;
};

// A plain decimal number from min to max: digits only, no sign, blank or suffix.
std::uint32_t ParseStrictNumber(const std::string& option, const std::string& text,
                                std::uint32_t min, std::uint32_t max);

std::string HelpText();

}  // namespace cdist::cli
