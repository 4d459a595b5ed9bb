// @brief The word files beside the code: the words a search never takes (--exclude) and the
// received words to decode (--decode).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "search/progress.h"

namespace cdist::cli {

// The words of the file in any form it may take (found from the content), each at most bits
// wide; ascending, each once. Throws Exception "NAME:LINE: what is wrong" as --input does.
// While it reads it polls `poll`, as ReadInputBytes does.
std::vector<std::uint32_t> ReadExcludedWords(const std::string& path, std::uint32_t bits,
                                             const ProgressPoll& poll);

// Throws Exception naming the first start word that is also excluded.
void CheckStartNotExcluded(std::span<const std::uint32_t> start,
                           std::span<const std::uint32_t> excluded, const std::string& name);

// The received words of a numbers file (or standard input), in file order; a word wider than
// the code's bits is refused with its line. Throws Exception.
std::vector<std::uint32_t> ReadReceivedWords(const std::string& path, std::uint32_t bits,
                                             const ProgressPoll& poll);

}  // namespace cdist::cli
