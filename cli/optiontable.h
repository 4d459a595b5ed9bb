// @brief The options of codedistance-cli, one row each: the parser, --help and the tests that
// hold the manual page and the README to them all read this table.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace cdist::cli {

// Where --help lists an option.
enum class OptionGroup { Main, Transform };

struct OptionRow {
  const char* name;             // "--bits"
  char shortName;               // 'n', or 0 for none
  const char* argument;         // "N", or nullptr for a flag
  const char* meaning;          // one sentence, without the default; --help wraps it
  const char* defaultValue;     // what holds when the option is not given, or nullptr
  const char* choices = nullptr;  // "text|bin": the only values taken
  OptionGroup group = OptionGroup::Main;
  bool repeats = false;  // each use counts (a transform); else a second use is refused
};

std::span<const OptionRow> OptionTable();

// The row of a long name ("--bits") or a short one ("-n"), or nullptr.
const OptionRow* FindOption(std::string_view name);

// The row of a long name that must be in the table; a name that is not is a fault of the
// program, reported as std::logic_error.
const OptionRow& OptionNamed(std::string_view name);

// How --help shows a row: "  -n, --bits N          word width, ... (default: ...)", wrapped
// at 80 columns and ended by a newline.
std::string HelpLines(const OptionRow& row);

// "-n, --bits N", "--analyse": the names and the argument, as the manual page and the README
// show them.
std::string OptionSynopsis(const OptionRow& row);

}  // namespace cdist::cli
