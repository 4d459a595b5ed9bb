// @brief The best known bounds on the size of a binary code, from the table in
// codeops/binary-code-bounds.tsv (its sources are noted there).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cdist {

struct BoundsRow {
  std::uint32_t n, d;
  std::uint64_t lower, upper;  // a code of that many words is known; none larger can exist
};

// For 1 <= d <= n <= 32; nothing otherwise.
std::optional<BoundsRow> BestKnownBounds(std::uint32_t n, std::uint32_t d);

// Every row, in the file's order.
std::span<const BoundsRow> AllBestKnownBounds();

// "L" where the bounds agree, else "L-U".
std::string BoundsText(const BoundsRow& row);

}  // namespace cdist
