// @brief The store of the code, the 16-bit bit counts and the Hamming distance.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace cdist {

// The window's capacity, and every table's until it is given another.
inline constexpr std::uint32_t MaxCodeWords = 16384;
// The most words a table can be given room for (256 MiB of words).
inline constexpr std::uint32_t LargestCodeCapacity = 1u << 26;

// Holds up to `capacity` words. Up to MaxCodeWords they live in the table itself, so the
// window's table takes fixed static storage; a larger capacity takes one allocation.
struct CodeTable {
  CodeTable() = default;
  CodeTable(const CodeTable&) = delete;
  CodeTable& operator=(const CodeTable&) = delete;

  std::uint32_t width = 0;  // N; only Start writes it, so it may disagree with the words
  std::uint32_t count = 0;
  std::uint32_t capacity = MaxCodeWords;
  std::uint32_t* words = fixedWords;

 private:
  friend void SetCodeTableCapacity(CodeTable& table, std::uint32_t capacity);
  std::uint32_t fixedWords[MaxCodeWords] = {};
  std::unique_ptr<std::uint32_t[]> grownWords;
};

// The program's single table, in static storage for the whole run.
CodeTable& ProgramCodeTable();

// Gives the table room for `capacity` words, 1 to LargestCodeCapacity, and empties it.
void SetCodeTableCapacity(CodeTable& table, std::uint32_t capacity);

// Filled at compile time: searches on several threads at once only ever read it.
extern const std::array<std::uint8_t, 65536> BitCountTable;

void ResetCodeTable(CodeTable& table);

// Throws Exception with CapacityMessage(capacity) when the table is full; the table is then
// left exactly as it was.
void AppendCodeWord(CodeTable& table, std::uint32_t word);

inline std::uint32_t CodeDistance(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t x = a ^ b;
  return BitCountTable[x >> 16] + BitCountTable[x & 0xFFFFu];
}

// "Too many numbers (more than K)"
std::string CapacityMessage(std::uint32_t capacity = MaxCodeWords);

}  // namespace cdist
