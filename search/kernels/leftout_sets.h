// @brief The set tests of the exact test that a CPU may do its own way, and their portable
// form. The search (leftout.h) calls them through a type with these two members, which a
// kernel hands to SolveLeftOut: PortableSetTests unless it has its own (leftout_avx512.h).
#pragma once

#include <cstdint>

namespace cdist {
namespace {

struct PortableSetTests {
  // Of `candidates`, the positions that may be held by every word of `set`: here all of them,
  // for the search's own test of each. A CPU's own may drop any that some word lacks.
  template <class Words, class WordBits>
  static std::uint32_t MayHoldAll(const Words&, WordBits, std::uint32_t candidates) {
    return candidates;
  }

  // For a search that lists every leaf: offers `leaf` every set of Need positions of `open`
  // that gives every word of `demand` what it demands, each with `chosen` added, tested all at
  // once instead of searched for, and returns true; or returns false and leaves them to the
  // search, as here.
  template <std::int32_t Need, class Words, class WordBits, class Leaf>
  static bool EachSet(const Words&, const WordBits*, std::uint32_t, std::uint32_t, Leaf&) {
    return false;
  }
};

}  // namespace
}  // namespace cdist
