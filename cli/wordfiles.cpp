// @brief The word files beside the code.
#include "cli/wordfiles.h"

#include <algorithm>

#include "cli/inputfile.h"
#include "codeops/codereader.h"
#include "search/exception.h"

namespace cdist::cli {

// Loads the word lists that accompany a code, checked against its width by ReadCode, and refuses
// start words that are also excluded. Excluded words may come in any form the reader detects and
// are returned sorted without duplicates, the order CheckStartNotExcluded needs for its binary
// search. Received words are read as plain numbers and are neither sorted nor thinned out here.
std::vector<std::uint32_t> ReadExcludedWords(const std::string& path, std::uint32_t bits,
                                             const ProgressPoll& poll) {
  std::vector<std::uint32_t> words = ReadCode(ReadInputBytes(path, CodeFileForm::Detect, &poll),
                                              InputName(path), CodeFileForm::Detect, bits, &poll)
                                         .words;
  std::sort(words.begin(), words.end());
  // std::unique drops only adjacent equals, so the sort must come first: 5, 3, 5 becomes 3, 5, 5
  // and then 3, 5.
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

void CheckStartNotExcluded(std::span<const std::uint32_t> start,
                           std::span<const std::uint32_t> excluded, const std::string& name) {
  for (std::uint32_t word : start) {
    if (std::binary_search(excluded.begin(), excluded.end(), word)) {
      throw Exception(name + ": the start word " + std::to_string(word) +
                      " is one of the excluded words");
    }
  }
}

std::vector<std::uint32_t> ReadReceivedWords(const std::string& path, std::uint32_t bits,
                                             const ProgressPoll& poll) {
  // The message for a wide word says which width it exceeds: the code's.
  return ReadCode(ReadInputBytes(path, CodeFileForm::Numbers, &poll), InputName(path),
                  CodeFileForm::Numbers, bits, &poll)
      .words;
}

}  // namespace cdist::cli
