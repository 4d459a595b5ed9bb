// @brief The store of the code, the 16-bit bit counts and the Hamming distance.
#include "search/codetable.h"

#include "search/exception.h"

namespace cdist {

constexpr std::array<std::uint8_t, 65536> BitCountTable = [] {
  std::array<std::uint8_t, 65536> counts{};
  for (std::uint32_t v = 1; v < 65536; ++v)
    counts[v] = static_cast<std::uint8_t>(counts[v >> 1] + (v & 1u));
  return counts;
}();

CodeTable& ProgramCodeTable() {
  static CodeTable table;
  return table;
}

void BuildBitCountTable() {}

void ResetCodeTable(CodeTable& table) {
  table.count = 1;
  table.words[0] = 0;
}

std::string CapacityMessage() {
  return "Too many numbers (more than " + std::to_string(MaxCodeWords) + ")";
}

void AppendCodeWord(CodeTable& table, std::uint32_t word) {
  if (table.count >= MaxCodeWords) throw Exception(CapacityMessage());
  table.words[table.count] = word;
  ++table.count;
}

}  // namespace cdist
