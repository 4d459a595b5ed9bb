// @brief The best known bounds on the size of a binary code.
#include "codeops/bounds.h"

namespace cdist {

namespace {
#include "binary-code-bounds.inc"
}  // namespace

std::optional<BoundsRow> BestKnownBounds(std::uint32_t n, std::uint32_t d) {
  for (const BoundsRow& row : BoundsRows) {
    if (row.n == n && row.d == d) return row;
  }
  return std::nullopt;
}

std::span<const BoundsRow> AllBestKnownBounds() { return BoundsRows; }

std::string BoundsText(const BoundsRow& row) {
  if (row.lower == row.upper) return std::to_string(row.lower);
  return std::to_string(row.lower) + "-" + std::to_string(row.upper);
}

}  // namespace cdist
