// @brief The cover test of a node: a few words that together reject every leaf.
#include <algorithm>

#include "search/bits.h"
#include "search/treewalk.h"

namespace cdist {

bool TreeWalker::Covered(const Child& c, std::uint32_t deadChildren) {
  const std::uint32_t depth = c.depth + 1;
  const std::uint32_t alive = c.high & ~deadChildren;
  const std::int32_t r = c.remaining;
  // The node has |alive| - (r - 1) viable children.
  if (BitCount(alive) - (r - 1) < tuning_.coverMinChildren) return false;
  AdaptiveGate& gate = record_.cover.byHeight[std::clamp(BitCount(alive) - r, 0, 32)];
  if (gate.Next() == AdaptiveGate::Use::Off) return false;
  work_ += tuning_.coverRounds * sizes_[depth];
  const bool covered = kernel_->covered(lists_[depth].data(), sizes_[depth], c.prefix, alive, 0, r,
                                        static_cast<std::int32_t>(shape_.d), tuning_.coverRounds);
  gate.Tried(covered);
  return covered;
}

}  // namespace cdist
