// @brief What codedistance-cli says of the answer to a --words question, with the best known
// bounds beside it.
#pragma once

#include <cstdint>
#include <string>

namespace cdist::cli {

// The width n is the fewest at which the order reached m words at distance d: "12 bits; no
// code of 11 bits at distance 4 has 100 words: at most 72 exist", or what is known of n - 1.
// by: "" or the order that answered, as " by the weight order".
std::string WidthAnswer(std::uint32_t n, std::uint32_t d, std::uint64_t m,
                        const std::string& by = {});

// The distance d is the largest at which the order reached m words of n bits, and what is known
// of d + 1.
std::string DistanceAnswer(std::uint32_t n, std::uint32_t d, std::uint64_t m,
                           const std::string& by = {});

// No width up to 32 gave m words at distance d by the order ("weight", "lexicographic", or ""
// for both).
std::string NoWidth(std::uint32_t d, std::uint64_t m, const std::string& order);

// Fewer than m words exist of n bits.
std::string NoDistance(std::uint32_t n, std::uint64_t m);

}  // namespace cdist::cli
