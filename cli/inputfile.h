// @brief The bytes of a file named on the command line, or of standard input for "-".
#pragma once

#include <string>

#include "codeops/codereader.h"
#include "search/progress.h"

namespace cdist::cli {

// Throws Exception "cannot read file NAME" with the system's reason (a folder: "Is a directory")
// when the file cannot be opened or read to its end, and CheckCodeFileSize's fault, as soon as
// it is known, for more bytes than any code of the form holds, so that an endless device or
// stream never fills the memory. While it reads and while it waits for standard input it polls
// `poll`, whose pump may throw to stop it. Standard input is read as PrepareStandardStreams
// (cli/console.h) left it.
std::string ReadInputBytes(const std::string& path, CodeFileForm form = CodeFileForm::Detect,
                           const ProgressPoll* poll = nullptr);

// "standard input" for "-", else the path: the name that messages about the file use.
std::string InputName(const std::string& path);

}  // namespace cdist::cli
