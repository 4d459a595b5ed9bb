// @brief The bit idioms of the search, each named once: the count of a set of positions, its
// lowest and highest position, and its positions in order.
//
// A set of positions is a word: position q is the bit 1 << q. The kernels that are built for
// one instruction set count with its own instruction instead (search/kernels/).
#pragma once

#include <bit>
#include <cstdint>

namespace cdist {

#if defined(__aarch64__)
// ARMv8 counts bits with its vector unit's CNT, which the compiler emits for this.
inline std::int32_t BitCount(std::uint32_t v) {
  return std::popcount(v);
}
#else
// The baseline x86-64 instruction set has no popcount instruction, and the library call that
// std::popcount becomes there is slower than this.
inline std::int32_t BitCount(std::uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0Fu;
  return static_cast<std::int32_t>((v * 0x01010101u) >> 24);
}
#endif

// The lowest position of a set that is not empty, and the set of it alone (0 for 0).
inline std::int32_t LowestPosition(std::uint32_t set) {
  return std::countr_zero(set);
}
constexpr std::uint32_t LowestBit(std::uint32_t set) {
  return set & (0u - set);
}
// The set less its lowest position.
constexpr std::uint32_t WithoutLowest(std::uint32_t set) {
  return set & (set - 1u);
}

// The highest position of a set that is not empty, and the set of it alone.
inline std::int32_t HighestPosition(std::uint32_t set) {
  return 31 - std::countl_zero(set);
}
inline std::uint32_t HighestBit(std::uint32_t set) {
  return 0x80000000u >> std::countl_zero(set);
}

// The positions below q, for q from 0 to 31.
constexpr std::uint32_t PositionsBelow(std::int32_t q) {
  return (1u << q) - 1u;
}

// The positions of a set, lowest first: for (std::int32_t q : PositionsOf(set)).
class PositionsOf {
 public:
  class Iterator {
   public:
    explicit constexpr Iterator(std::uint32_t rest) : rest_(rest) {}
    std::int32_t operator*() const { return LowestPosition(rest_); }
    constexpr Iterator& operator++() {
      rest_ = WithoutLowest(rest_);
      return *this;
    }
    constexpr bool operator!=(const Iterator& other) const { return rest_ != other.rest_; }

   private:
    std::uint32_t rest_;
  };
  explicit constexpr PositionsOf(std::uint32_t set) : set_(set) {}
  constexpr Iterator begin() const { return Iterator(set_); }
  constexpr Iterator end() const { return Iterator(0); }

 private:
  std::uint32_t set_;
};

}  // namespace cdist
