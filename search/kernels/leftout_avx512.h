// @brief The exact test's set tests for AVX-512 (leftout_sets.h): the positions held by every
// word of a set, sixteen words a vector, and every set of the last three or four positions
// tested against all words at once, four sets a vector. The AVX-512 kernel includes this in
// place of leftout.h, compiled for its instruction set, and hands Avx512SetTests to
// SolveLeftOut.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstdint>
#include <type_traits>

#include "search/kernels/leftout.h"

namespace cdist {
namespace {

// Every set of Size of Most positions, ordered by their highest position so that the sets of
// the first k come first; for each, where the two halves of its positions' holders lie in a
// table of the holders of the Most (two machine words a position), and the set itself. Four
// sets to a vector. The last three positions are tested so among up to 12 (8 made 32/9 3%
// slower, 10 1%, 14 the same), the last four among up to 8 (6, 7, 9 and 10 were 2-10% slower).
template <std::int32_t Size>
struct SubsetTable {
  static constexpr std::int32_t Most = Size == 3 ? 12 : 8;
  static constexpr std::uint32_t Count = [] {
    std::uint32_t c = 1;
    for (std::int32_t k = 0; k < Size; ++k) c = c * (Most - k) / (k + 1);
    return c;
  }();
  static constexpr std::uint32_t Room = (Count + 3) / 4 * 4;  // the last vector read whole
  std::uint64_t index[Size][Room][2] = {};
  std::uint32_t set[Room] = {};
  std::uint32_t upTo[Most + 1] = {};  // C(k, Size)
  constexpr SubsetTable() {
    std::uint32_t t = 0;
    for (std::uint32_t mask = 0; mask < (1u << Most); ++mask) {
      if (std::popcount(mask) != Size) continue;
      std::uint32_t rest = mask;
      for (std::int32_t j = 0; j < Size; ++j, rest &= rest - 1) {
        index[j][t][0] = static_cast<std::uint64_t>(2 * std::countr_zero(rest));
        index[j][t][1] = static_cast<std::uint64_t>(2 * std::countr_zero(rest) + 1);
      }
      set[t++] = mask;
      for (std::int32_t k = 0; k <= Most; ++k) upTo[k] += mask < (1u << k) ? 1u : 0u;
    }
  }
};
template <std::int32_t Size>
constexpr SubsetTable<Size> Subsets;

inline __m512i Broadcast(SmallWordSet set) {
  return _mm512_broadcast_i32x4(
      _mm_set_epi64x(static_cast<long long>(set >> 64), static_cast<long long>(set)));
}

// The words of `demand` that each of four sets of Need positions leaves short, from their
// positions' holders `v`: ternary logic ORs three (0xFE), takes the most of three (0xE8), all
// three (0x80), x | (y & z) (0xF8) and x | (y & ~z) (0xF4).
template <std::int32_t Need>
inline __m512i Unmet(const __m512i* v, const __m512i* demand) {
  if constexpr (Need == 3) {
    const __m512i any = _mm512_ternarylogic_epi64(v[0], v[1], v[2], 0xFE);
    const __m512i two = _mm512_ternarylogic_epi64(v[0], v[1], v[2], 0xE8);
    return _mm512_ternarylogic_epi64(_mm512_andnot_si512(any, demand[1]), demand[2], two, 0xF4);
  } else {
    static_assert(Need == 4);
    const __m512i any3 = _mm512_ternarylogic_epi64(v[0], v[1], v[2], 0xFE);
    const __m512i two3 = _mm512_ternarylogic_epi64(v[0], v[1], v[2], 0xE8);
    const __m512i all3 = _mm512_ternarylogic_epi64(v[0], v[1], v[2], 0x80);
    const __m512i two = _mm512_ternarylogic_epi64(two3, v[3], any3, 0xF8);
    const __m512i three = _mm512_ternarylogic_epi64(all3, v[3], two3, 0xF8);
    const __m512i one = _mm512_andnot_si512(_mm512_or_si512(any3, v[3]), demand[1]);
    return _mm512_ternarylogic_epi64(_mm512_ternarylogic_epi64(one, demand[2], two, 0xF4),
                                     demand[3], three, 0xF4);
  }
}

// Every set of Need positions of `within` that leaves no word of `demand` short, each with
// `chosen` added, to `leaf`; false where they are too many for the table.
template <std::int32_t Need, class Leaf>
inline bool EachSetWithin(const LeftOutWords<SmallWordSet>& words, const SmallWordSet* demand,
                          std::uint32_t within, std::uint32_t chosen, Leaf& leaf) {
  const SubsetTable<Need>& table = Subsets<Need>;
  const std::int32_t k = BitCount(within);
  if (k > SubsetTable<Need>::Most) return false;
  if (k < Need) return true;
  // The holders of the positions, two machine words each, four positions a vector; an index
  // of 16 or more lies in the last two, which only a table of more than 8 positions needs.
  constexpr bool Upper = SubsetTable<Need>::Most > 8;
  static_assert(SubsetTable<Need>::Most <= 16);
  alignas(64) std::uint64_t held[Upper ? 32 : 16] = {};
  std::uint32_t rest = within;
  for (std::int32_t i = 0; i < k; ++i, rest &= rest - 1) {
    const SmallWordSet h = words.holders[std::countr_zero(rest)];
    held[2 * i] = static_cast<std::uint64_t>(h);
    held[2 * i + 1] = static_cast<std::uint64_t>(h >> 64);
  }
  const __m512i h0 = _mm512_load_si512(held);
  const __m512i h1 = _mm512_load_si512(held + 8);
  __m512i h2 = h0;
  __m512i h3 = h1;
  if constexpr (Upper) {
    h2 = _mm512_load_si512(held + 16);
    h3 = _mm512_load_si512(held + 24);
  }
  const __m512i upper = _mm512_set1_epi64(16);
  __m512i wants[Need];
  for (std::int32_t j = 1; j < Need; ++j) wants[j] = Broadcast(demand[j]);
  const std::uint32_t count = table.upTo[k];
  for (std::uint32_t t = 0; t < count; t += 4) {
    __m512i v[Need];
    for (std::int32_t j = 0; j < Need; ++j) {
      const __m512i index = _mm512_loadu_si512(&table.index[j][t][0]);
      v[j] = _mm512_permutex2var_epi64(h0, index, h1);
      if (Upper && k > 8) {
        v[j] = _mm512_mask_blend_epi64(_mm512_test_epi64_mask(index, upper), v[j],
                                       _mm512_permutex2var_epi64(h2, index, h3));
      }
    }
    const __m512i unmet = Unmet<Need>(v, wants);
    // A set fits where both halves of its lane pair are clear.
    const auto clear = static_cast<std::uint32_t>(_mm512_testn_epi64_mask(unmet, unmet));
    std::uint32_t fit = clear & (clear >> 1) & 0x55u;
    if (count - t < 4) fit &= (1u << (2 * (count - t))) - 1u;
    for (; fit != 0; fit &= fit - 1) {
      const std::uint32_t local =
          table.set[t + static_cast<std::uint32_t>(std::countr_zero(fit)) / 2];
      if (leaf.Found(chosen | _pdep_u32(local, within))) return true;
    }
  }
  return true;
}

struct Avx512SetTests {
  // Exactly the positions every word of the set holds, where the words fit two machine words:
  // sixteen words a vector, a word outside the set anding all ones.
  template <class WordBits>
  static std::uint32_t MayHoldAll(const LeftOutWords<WordBits>& words, WordBits set,
                                  std::uint32_t candidates) {
    if constexpr (!std::is_same_v<WordBits, SmallWordSet>) {
      return PortableSetTests::MayHoldAll(words, set, candidates);
    } else {
      const auto low = static_cast<std::uint64_t>(set);
      const auto high = static_cast<std::uint64_t>(set >> 64);
      const std::uint32_t* p = words.positionsOf;
      const __m512i all = _mm512_set1_epi32(-1);
      __m512i a = _mm512_mask_loadu_epi32(all, static_cast<__mmask16>(low), p);
      __m512i b = _mm512_mask_loadu_epi32(all, static_cast<__mmask16>(low >> 16), p + 16);
      __m512i c = _mm512_mask_loadu_epi32(all, static_cast<__mmask16>(high), p + 64);
      __m512i d = _mm512_mask_loadu_epi32(all, static_cast<__mmask16>(high >> 16), p + 80);
      a = _mm512_mask_and_epi32(a, static_cast<__mmask16>(low >> 32), a,
                                _mm512_loadu_si512(p + 32));
      b = _mm512_mask_and_epi32(b, static_cast<__mmask16>(low >> 48), b,
                                _mm512_loadu_si512(p + 48));
      c = _mm512_mask_and_epi32(c, static_cast<__mmask16>(high >> 32), c,
                                _mm512_loadu_si512(p + 96));
      d = _mm512_mask_and_epi32(d, static_cast<__mmask16>(high >> 48), d,
                                _mm512_loadu_si512(p + 112));
      const __m512i held = _mm512_and_si512(_mm512_and_si512(a, b), _mm512_and_si512(c, d));
      return candidates & static_cast<std::uint32_t>(_mm512_reduce_and_epi32(held));
    }
  }

  // The last three or four positions, where the words fit two machine words: all of them lie
  // where every word that demands them all holds.
  template <std::int32_t Need, class WordBits, class Leaf>
  static bool EachSet(const LeftOutWords<WordBits>& words, const WordBits* demand,
                      std::uint32_t open, std::uint32_t chosen, Leaf& leaf) {
    if constexpr (!std::is_same_v<WordBits, SmallWordSet> || Need < 3 || Need > 4) {
      return PortableSetTests::EachSet<Need>(words, demand, open, chosen, leaf);
    } else {
      const std::uint32_t within = demand[Need] != 0 ? MayHoldAll(words, demand[Need], open) : open;
      return EachSetWithin<Need>(words, demand, within, chosen, leaf);
    }
  }
};

}  // namespace
}  // namespace cdist
