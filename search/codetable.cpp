// @brief The store of the code, the 16-bit bit counts and the Hamming distance.
#include "search/codetable.h"

#include "search/exception.h"

namespace cdist {

// Halving v gives an index already filled, so ascending order matters: counts[6] = counts[3] + 0 =
// 2. The largest count, 16, fits a byte.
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

void SetCodeTableCapacity(CodeTable& table, std::uint32_t capacity) {
  if (capacity == 0 || capacity > LargestCodeCapacity) {
    throw Exception("A code table holds 1 to " + std::to_string(LargestCodeCapacity) + " words");
  }
  table.count = 0;
  if (capacity <= MaxCodeWords) {
    table.grownWords.reset();
    table.words = table.fixedWords;
  } else if (capacity != table.capacity || !table.grownWords) {
    // Contents start uninitialized, so only words below count may be read. If the allocation
    // throws, the old words pointer and capacity still match and the table is merely empty.
    table.grownWords = std::make_unique_for_overwrite<std::uint32_t[]>(capacity);
    table.words = table.grownWords.get();
  }
  table.capacity = capacity;
}

// Leaves the word 0 as the single entry, unlike SetCodeTableCapacity, which leaves none; capacity
// and storage stay as they are.
void ResetCodeTable(CodeTable& table) {
  table.count = 1;
  table.words[0] = 0;
}

std::string CapacityMessage(std::uint32_t capacity) {
  return "Too many numbers (more than " + std::to_string(capacity) + ")";
}

void AppendCodeWord(CodeTable& table, std::uint32_t word) {
  if (table.count >= table.capacity) throw Exception(CapacityMessage(table.capacity));
  table.words[table.count] = word;
  ++table.count;
}

}  // namespace cdist
