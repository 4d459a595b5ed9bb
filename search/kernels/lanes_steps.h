// @brief How a list is walked in steps of L::Width words by the vocabularies that load whole
// steps unmasked (lanes_scalar.h, lanes_avx2.h, lanes_neon.h): the whole steps with L::All,
// then the last few words, fewer than Width, alone with their mask.
#pragma once

#include <cstdint>

namespace cdist::kernels {

// Calls step(i, lanes, y, valid) for the words from i while it returns false; returns whether
// one returned true.
template <class L, class Step>
inline __attribute__((always_inline)) bool WholeStepsThenTail(const std::uint32_t* in,
                                                              std::uint32_t n, Step&& step) {
  std::uint32_t i = 0;
  for (; i + L::Width <= n; i += L::Width) {
    if (step(i, L::Width, L::Load(in + i), typename L::All{})) return true;
  }
  return i != n && step(i, n - i, L::LoadTail(in + i, n - i), L::Valid(n - i));
}

// The same from the end of the list back: the last whole steps first, the first few words
// last. Calls step(y, valid).
template <class L, class Step>
inline __attribute__((always_inline)) bool WholeStepsBackThenTail(const std::uint32_t* in,
                                                                  std::uint32_t n, Step&& step) {
  std::uint32_t end = n;
  for (; end >= L::Width; end -= L::Width) {
    if (step(L::Load(in + end - L::Width), typename L::All{})) return true;
  }
  return end != 0 && step(L::LoadTail(in, end), L::Valid(end));
}

// The lane with the largest gain, the first of equals, as (gain, word), from lanes stored to
// memory; gains of 0 or less count as none.
template <class L>
inline void BestOfLanes(const std::int32_t* gains, const std::uint32_t* words, std::int32_t& gain,
                        std::uint32_t& word) {
  gain = 0;
  word = 0;
  for (std::uint32_t k = 0; k < L::Width; ++k) {
    if (gains[k] > gain) {
      gain = gains[k];
      word = words[k];
    }
  }
}

}  // namespace cdist::kernels
