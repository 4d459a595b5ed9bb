// @brief Arguments, standard streams and terminals on POSIX systems.
#include <unistd.h>

#include "cli/console.h"

namespace cdist::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {}

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace cdist::cli
