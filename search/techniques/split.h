// @brief The split filter: a child's filter that also moves to the front of its parent's list,
// in the same pass, the words that the children after it can still need, so that those
// children are filtered from that front only (KernelOps::splitFilter).
//
// A word a later child needs is one that some leaf of the parent from the next child on would
// reject: the filter of that one node, the later children together, keeps exactly those.
#pragma once

#include <cstdint>

#include "search/bits.h"
#include "search/kernels.h"
#include "search/walktuning.h"

namespace cdist {

// Whether the filter of a child at `depth`, with the children `later` after it, splits the
// list of `size` words it reads. The root's list lasts from one walk to the next, so it is
// never split; a short list gains less than the second test per word costs.
inline bool SplitsList(const WalkTuning& tuning, const KernelOps& kernel, std::uint32_t depth,
                       std::uint32_t later, std::uint32_t size) {
  return later != 0 && size >= tuning.splitMinWords && depth > 0 && kernel.splitFilter != nullptr;
}

// The node of the later children's leaves: the parent's prefix (the child's less its last
// position) with the child's free positions from the next child on.
inline NodeShape LaterChildren(const NodeShape& child, std::uint32_t later) {
  const std::uint32_t high = child.high & ~(LowestBit(later) - 1u);
  return NodeShape{child.prefix & ~HighestBit(child.prefix), high, child.remaining + 1,
                   BitCount(high), child.distance};
}

}  // namespace cdist
