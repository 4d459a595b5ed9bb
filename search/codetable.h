// @brief The store of the code, the 16-bit bit counts and the Hamming distance.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cdist {

inline constexpr std::uint32_t MaxCodeWords = 16384;

struct CodeTable {
  std::uint32_t width = 0;  // N; only Start writes it, so it may disagree with the words
  std::uint32_t count = 0;
  std::uint32_t words[MaxCodeWords] = {};
};

// The program's single table, in static storage for the whole run.
CodeTable& ProgramCodeTable();

// Filled at compile time: searches on several threads at once only ever read it.
extern const std::array<std::uint8_t, 65536> BitCountTable;
inline constexpr bool BitCountTableReady = true;

// Does nothing: the table is ready before the program starts. Kept for the callers that make
// sure of it before a search.
void BuildBitCountTable();

void ResetCodeTable(CodeTable& table);

// Throws Exception with CapacityMessage() when the table already holds MaxCodeWords words;
// the table is then left exactly as it was.
void AppendCodeWord(CodeTable& table, std::uint32_t word);

inline std::uint32_t CodeDistance(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t x = a ^ b;
  return BitCountTable[x >> 16] + BitCountTable[x & 0xFFFFu];
}

std::string CapacityMessage();

}  // namespace cdist
