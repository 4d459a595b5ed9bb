// @brief codedistance-cli: the search and the file formats for scripts, without a window.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "codeops/codefile.h"
#include "codeops/listing.h"
#include "search/exception.h"
#include "search/greedy.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitWriteFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitCapacity = 3;

bool WriteAll(std::FILE* out, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace cdist;
  cli::Options options;
  try {
    options = cli::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const cli::UsageError& e) {
    std::cerr << "codedistance-cli: " << e.message << "\nTry 'codedistance-cli --help'.\n";
    return ExitUsage;
  }
  if (options.help) {
    std::cout << cli::HelpText();
    return ExitOk;
  }

  CodeTable& table = ProgramCodeTable();
  int code = ExitOk;
  try {
    RunSearch(table, options.bits, options.distance);
  } catch (const Exception& e) {
    std::cerr << "codedistance-cli: " << e.what() << "\n";
    code = ExitCapacity;
  }

  const std::string bytes = options.format == cli::Format::Text
                                ? TextListingBytes(ListingLines(table))
                                : BinaryCodeBytes(table);
  try {
    if (options.output) {
      SaveFileSafely(*options.output, bytes);
    } else if (!WriteAll(stdout, bytes)) {
      throw Exception("Cannot write to standard output.");
    }
  } catch (const Exception& e) {
    std::cerr << "codedistance-cli: " << e.what() << "\n";
    return ExitWriteFailed;
  }
  return code;
}
