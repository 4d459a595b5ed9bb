// @brief The nearest code word of received words: the CPU kernels that decoding runs on.
#pragma once

#include <cstdint>

#include "search/greedy.h"

namespace cdist {

struct NearestWord {
  std::uint32_t index = 0;     // the first code word, by position, at the smallest distance
  std::uint32_t distance = 0;  // that distance
  std::uint32_t count = 0;     // the code words at that distance, that one included
};

// For received[0, m): the nearest of code[0, n), n at least 1, into out[0, m). Every code
// word is compared with every received word; nothing is precomputed.
using NearestWordsFunction = void (*)(const std::uint32_t* code, std::uint32_t n,
                                      const std::uint32_t* received, std::uint32_t m,
                                      NearestWord* out);

// The kernel of that instruction set, chosen as KernelFor (search/kernels.h) chooses: the best
// the CPU has, never one it lacks. All give the same answers.
NearestWordsFunction NearestWordsKernel(Kernel kernel);

}  // namespace cdist
