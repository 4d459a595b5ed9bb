// @brief Distances from one word to many: the CPU kernel that an analysis counts pairs with.
#pragma once

#include <cstdint>

#include "search/greedy.h"

namespace cdist {

// The answer of a PairDistancesFunction where no word lies at a distance above 0.
inline constexpr std::uint32_t NoPairDistance = 33;

// Adds one to counts[k] (33 entries) for each word of in[0, n) at distance k from x, and returns
// the smallest of those distances above 0, or NoPairDistance.
using PairDistancesFunction = std::uint32_t (*)(std::uint32_t x, const std::uint32_t* in,
                                                std::uint32_t n, std::uint32_t* counts);

// The kernel of that instruction set, chosen as the search chooses its own: the best the CPU
// has, never one it lacks. All give the same answers.
PairDistancesFunction PairDistancesKernel(Kernel kernel);

}  // namespace cdist
