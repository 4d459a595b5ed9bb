// @brief The exact test of a node that leaves out only a few free positions, shared by the
// kernels: each kernel includes it after defining BitCount, so every copy is compiled for that
// kernel's instruction set. The anonymous namespace keeps the copies apart.
#pragma once

#include <bit>
#include <cstdint>

#include "search/kernels.h"

namespace cdist {
namespace {

// A set of the words of a list, by their index.
using WordBits = std::uint64_t;

inline std::int32_t LowestWord(WordBits set) { return std::countr_zero(set); }

// The words that still demand positions, as bit sets over the list: level[j] holds those that
// need at least j more left-out positions inside them.
struct Demands {
  WordBits level[MaxExactLeftOut + 2];
};

// The words of a test: holders[e] holds the words that hold position e, positionsOf[i] the
// open positions of word i.
struct LeftOutWords {
  WordBits holders[32];
  std::uint32_t positionsOf[MaxExactWords + 8];  // room for a vector store past the end
};

// The scan for the word with the fewest branches stops at one with this many: looking further
// costs more than the extra branch saves.
constexpr std::int32_t GoodFan = 2;

// Whether `need` more positions can be left out of `open` so that every word gets what it
// demands.
bool Satisfiable(const LeftOutWords& words, const Demands& demands, std::uint32_t open,
                 std::int32_t need) {
  if (demands.level[1] == 0) return BitCount(open) >= need;
  if (need == 0 || demands.level[need + 1] != 0) return false;
  if (need == 1) {
    // One position left to leave out: one that every word still demanding one holds.
    for (std::uint32_t e = open; e != 0; e &= e - 1) {
      if ((demands.level[1] & ~words.holders[std::countr_zero(e)]) == 0) return true;
    }
    return false;
  }
  if (need == 2) {
    // Two left: a pair of positions held by every word that demands two, which between them
    // hold every word that demands one.
    const WordBits twice = demands.level[2];
    WordBits missed[32];
    std::uint32_t candidates = 0;
    for (std::uint32_t e = open; e != 0; e &= e - 1) {
      const std::int32_t q = std::countr_zero(e);
      if ((twice & ~words.holders[q]) != 0) continue;
      missed[q] = demands.level[1] & ~words.holders[q];
      candidates |= 1u << q;
    }
    for (std::uint32_t first = candidates; first != 0; first &= first - 1) {
      const WordBits rest = missed[std::countr_zero(first)];
      for (std::uint32_t second = first & (first - 1); second != 0; second &= second - 1) {
        if ((rest & missed[std::countr_zero(second)]) == 0) return true;
      }
    }
    return false;
  }
  // A word that demands g positions among its c open ones has its first left-out position
  // among the first c - g + 1 of them: branch on those of a word with few.
  std::uint32_t choices = 0;
  std::int32_t branches = 33;
  for (std::int32_t g = need; g >= 1 && branches > GoodFan; --g) {
    for (WordBits set = demands.level[g] & ~demands.level[g + 1]; set != 0; set &= set - 1) {
      const std::uint32_t positions = words.positionsOf[LowestWord(set)] & open;
      const std::int32_t fan = BitCount(positions) - g + 1;
      if (fan < branches) {
        branches = fan;
        choices = positions;
        if (fan <= GoodFan) break;
      }
    }
  }
  if (branches <= 0) return false;
  for (; branches > 0; --branches, choices &= choices - 1) {
    const std::int32_t e = std::countr_zero(choices);
    const WordBits holds = words.holders[e];
    Demands next;
    for (std::int32_t j = 1; j <= need; ++j) {
      next.level[j] = (demands.level[j] & ~holds) | (demands.level[j + 1] & holds);
    }
    next.level[need + 1] = 0;
    // Once a branch has failed, its position stays in the leaf for the later ones.
    open &= ~(1u << e);
    if (Satisfiable(words, next, open, need - 1)) return true;
  }
  return false;
}

// What the exact test starts from, filled by each kernel its own way: a word that rejects
// some leaf gets a bit i (its index in the list) in holders[e] for each e of its open
// positions, and in demands.level[1 .. its demand].
struct LeftOutProblem {
  std::int32_t need = 0;  // positions to leave out besides the dead ones
  std::uint32_t open = 0;
  LeftOutWords words;
  Demands demands{};
};

// Sets up need and open, and clears what the words fill in; false when the dead positions
// alone are more than a leaf leaves out.
inline bool StartLeftOut(const NodeShape& node, std::uint32_t dead, std::uint32_t excludable,
                         LeftOutProblem& p) {
  p.need = node.freeCount - node.remaining - BitCount(dead);
  p.open = excludable & ~dead;
  for (std::uint32_t e = p.open; e != 0; e &= e - 1) p.words.holders[std::countr_zero(e)] = 0;
  return p.need >= 0;
}

// The words one at a time; a kernel with vectors may do them its own way.
inline bool AddLeftOutWords(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                            std::uint32_t dead, LeftOutProblem& p) {
  const std::int32_t offset = node.remaining - node.distance;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t y = in[i];
    // A leaf keeps |y & high| minus the positions of y it leaves out, and y rejects it when it
    // keeps t of them.
    const std::int32_t wanted = BitCount(y & node.high) -
                                ((BitCount(y ^ node.prefix) + offset) >> 1) - BitCount(y & dead);
    if (wanted <= 0) continue;
    const std::uint32_t positions = y & p.open;
    if (wanted > p.need || BitCount(positions) < wanted) return false;
    const WordBits bit = WordBits{1} << i;
    p.words.positionsOf[i] = positions;
    for (std::uint32_t e = positions; e != 0; e &= e - 1) {
      p.words.holders[std::countr_zero(e)] |= bit;
    }
    for (std::int32_t j = 1; j <= wanted; ++j) p.demands.level[j] |= bit;
  }
  return true;
}

// The whole test, with the words added by `add`.
template <typename AddWords>
bool SolveLeftOut(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                  std::uint32_t dead, std::uint32_t excludable, AddWords add) {
  if (n > MaxExactWords) return true;
  LeftOutProblem p;
  if (!StartLeftOut(node, dead, excludable, p) || !add(in, n, node, dead, p)) return false;
  return Satisfiable(p.words, p.demands, p.open, p.need);
}

}  // namespace
}  // namespace cdist
