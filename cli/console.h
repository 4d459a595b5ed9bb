// @brief What the program gets from the system it runs on and gives back to it: its arguments,
// its standard streams, and whether standard error is a terminal.
#pragma once

#include <string>
#include <vector>

namespace cdist::cli {

// The arguments after the program name, in UTF-8 (POSIX passes them as they are).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard input, output and error carry their bytes as they are, with no line-end
// translation.
void PrepareStandardStreams();

// Whether standard error is an interactive terminal that can show a line refreshed in place.
bool StandardErrorIsTerminal();

}  // namespace cdist::cli
