// @brief Transforms of the whole code in place. None changes the count, the width or any
// pairwise distance; callers check the parameters.
#pragma once

#include <cstdint>

#include "search/codetable.h"

namespace cdist {

// State of the generator: 0 at program start and never seeded, so every run draws the same
// sequence, continued from one command to the next.
extern std::uint32_t RandomSeed;

void XorAll(CodeTable& table, std::uint32_t value);
// Positions are taken modulo 32.
void SwapBits(CodeTable& table, std::uint32_t a, std::uint32_t b);
// 0 .. range-1 (0 when range is 0); advances RandomSeed, or the state given.
std::uint32_t RandomBelow(std::uint32_t range);
std::uint32_t RandomBelow(std::uint32_t range, std::uint32_t& state);
// k exchanges of two positions below the table's width, two draws each, from RandomSeed or
// the state given.
void RandomSwaps(CodeTable& table, std::uint32_t iterations);
void RandomSwaps(CodeTable& table, std::uint32_t iterations, std::uint32_t& state);
// Ascending, unsigned.
void SortWords(CodeTable& table);

}  // namespace cdist
