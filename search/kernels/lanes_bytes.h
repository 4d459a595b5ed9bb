// @brief Blocks of bytes, one a word, for the vocabularies that have no byte mask to hand
// (lanes_scalar.h, lanes_neon.h): eight bytes in a 64-bit word, compared and counted by
// carries that stop at each byte's top bit. The exact test's cut and add read its grades,
// demands and positions this way (exactpasses.h). Every byte used here is below 128.
#pragma once

#include <cstdint>
#include <cstring>

namespace cdist::kernels {

struct ByteBlocks {
  static constexpr std::uint32_t ByteWidth = 8;
  using Bytes = std::uint64_t;

  static constexpr Bytes Ones = 0x0101010101010101u;
  static constexpr Bytes Tops = 0x8080808080808080u;

  static Bytes SplatByte(std::uint32_t v) { return Ones * (v & 0xFFu); }
  // Byte k of memory as byte k of the block, whatever the CPU's byte order.
  static Bytes LoadBlock(const std::uint8_t* at) {
    Bytes v = 0;
    for (std::uint32_t k = 0; k < ByteWidth; ++k) v |= Bytes{at[k]} << (8 * k);
    return v;
  }
  // The low bit of each byte, byte k's as bit k: each lands on its own place of the
  // product's top byte, and no two terms meet below it.
  static std::uint32_t LowBits(Bytes v) {
    return static_cast<std::uint32_t>(((v & Ones) * 0x0102040810204080u) >> 56);
  }
  static std::uint32_t TopBits(Bytes v) { return LowBits(v >> 7); }
  // Top bit set in the bytes of at least `least` (1 to 128).
  static Bytes AtLeast(Bytes v, std::uint32_t least) { return ((v | Tops) - SplatByte(least)) & Tops; }
  // Top bit set in the bytes equal to `c`.
  static Bytes Equal(Bytes v, std::uint32_t c) {
    return ~((v ^ SplatByte(c)) + ~Tops) & Tops;
  }
  // The bits of each byte.
  static Bytes ByteCounts(Bytes v) {
    v = v - ((v >> 1) & 0x5555555555555555u);
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    return (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  }

  // Zeros over the block from `at`.
  static void ClearBlock(std::uint8_t* at) { std::memset(at, 0, ByteWidth); }
  // How many of the bytes are at least `least` (1 to 127), with zeros past the last one.
  static std::uint32_t GradesFrom(const std::uint8_t* bytes, std::uint32_t count,
                                  std::uint32_t least) {
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < count; i += ByteWidth) {
      // At most eight ones, one a byte: the product's top byte is their sum.
      total += static_cast<std::uint32_t>(((AtLeast(LoadBlock(bytes + i), least) >> 7) * Ones) >> 56);
    }
    return total;
  }
  // Of the block from `i` (of `count` bytes), those above `cut` and the first `room` ones at
  // it, as bits; `room` loses those taken.
  static std::uint64_t KeptOfBlock(const std::uint8_t* bytes, std::uint32_t i,
                                   std::uint32_t count, std::uint32_t cut, std::uint32_t& room) {
    const Bytes g = LoadBlock(bytes + i);
    const std::uint32_t valid = count - i >= ByteWidth ? 0xFFu : (1u << (count - i)) - 1u;
    const std::uint32_t above = TopBits(AtLeast(g, cut + 1));
    std::uint32_t at = TopBits(Equal(g, cut)) & valid;
    std::uint32_t kept = 0;
    for (; at != 0 && room > 0; --room, at &= at - 1) kept |= at & (0u - at);
    return above | kept;
  }
  // The bytes of words at .. at + 7 (of `count`; those past it count as 0): plane b holds
  // byte b of each one's positions; also each one's demand and its spare positions, held
  // less demand.
  static void SplitBlock(const std::uint32_t* positions, const std::uint32_t* wanted,
                         std::uint32_t at, std::uint32_t count, Bytes* plane, Bytes& demand,
                         Bytes& spare) {
    for (std::uint32_t b = 0; b < 4; ++b) plane[b] = 0;
    demand = 0;
    for (std::uint32_t k = 0; k < ByteWidth && at + k < count; ++k) {
      const std::uint32_t held = positions[at + k];
      for (std::uint32_t b = 0; b < 4; ++b) plane[b] |= Bytes{(held >> (8 * b)) & 0xFFu} << (8 * k);
      demand |= Bytes{wanted[at + k] & 0xFFu} << (8 * k);
    }
    Bytes held8 = 0;
    for (std::uint32_t b = 0; b < 4; ++b) held8 += ByteCounts(plane[b]);
    // No borrow: a word holds at least its demand.
    spare = held8 - demand;
  }
  // The bytes above `limit` (0 to 126), as bits.
  static std::uint64_t BytesAbove(Bytes v, std::int32_t limit) {
    return TopBits(AtLeast(v, static_cast<std::uint32_t>(limit) + 1));
  }
  // The bytes with bit `bit` set, as bits.
  static std::uint64_t BytesWithBit(Bytes v, std::int32_t bit) {
    return LowBits(v >> bit);
  }
};

}  // namespace cdist::kernels
