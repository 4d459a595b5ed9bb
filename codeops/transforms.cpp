// @brief Transforms of the whole code in place.
#include "codeops/transforms.h"

#include <utility>

namespace cdist {

std::uint32_t RandomSeed = 0;

void XorAll(CodeTable& table, std::uint32_t value) {
  for (std::uint32_t i = 0; i < table.count; ++i) table.words[i] ^= value;
}

void SwapBits(CodeTable& table, std::uint32_t a, std::uint32_t b) {
  a &= 31u;
  b &= 31u;
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const std::uint32_t word = table.words[i];
    const std::uint32_t diff = ((word >> a) ^ (word >> b)) & 1u;
    table.words[i] = word ^ ((diff << a) | (diff << b));
  }
}

std::uint32_t RandomBelow(std::uint32_t range, std::uint32_t& state) {
  state = state * 134775813u + 1u;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * range) >> 32);
}

std::uint32_t RandomBelow(std::uint32_t range) {
  return RandomBelow(range, RandomSeed);
}

void RandomSwaps(CodeTable& table, std::uint32_t iterations, std::uint32_t& state) {
  for (std::uint32_t i = 0; i < iterations; ++i) {
    const std::uint32_t first = RandomBelow(table.width, state);
    const std::uint32_t second = RandomBelow(table.width, state);
    SwapBits(table, first, second);
  }
}

void RandomSwaps(CodeTable& table, std::uint32_t iterations) {
  RandomSwaps(table, iterations, RandomSeed);
}

namespace {
// The quicksort over positions 1..count (position p holds word p-1), kept so that the order of
// exchanges matches the original tool; the result is plain ascending order.
void SortRange(std::uint32_t* words, std::int64_t left, std::int64_t right) {
  std::int64_t i = left;
  std::int64_t j = right;
  const std::uint32_t pivot = words[(left + right) / 2 - 1];
  do {
    while (words[i - 1] < pivot) ++i;
    while (words[j - 1] > pivot) --j;
    if (i <= j) {
      std::swap(words[i - 1], words[j - 1]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (left < j) SortRange(words, left, j);
  if (i < right) SortRange(words, i, right);
}
}  // namespace

void SortWords(CodeTable& table) {
  if (table.count < 2) return;
  SortRange(table.words, 1, table.count);
}

}  // namespace cdist
