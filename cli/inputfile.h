// @brief The bytes of a file named on the command line, or of standard input for "-".
#pragma once

#include <string>

namespace cdist::cli {

// Throws Exception naming the file and the system's reason when it cannot be read. Standard
// input is read as PrepareStandardStreams (cli/console.h) left it.
std::string ReadInputBytes(const std::string& path);

// "standard input" for "-", else the path: the name that messages about the file use.
std::string InputName(const std::string& path);

}  // namespace cdist::cli
