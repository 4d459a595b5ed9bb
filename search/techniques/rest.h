// @brief The rest test: a node's children from the current one on, tested together as one
// node by the exact test. Each later child leaves out as many positions as the one before (one
// more before it, one fewer after), so together they are one node of the parent's prefix with
// the positions from the current child on, and one test of it usually rules them all out.
#pragma once

#include <cstdint>

#include "search/walktuning.h"

namespace cdist {

// Whether the children of a node at `depth` of this height need no rest test: a node that
// leaves out few positions was tested whole when it was made.
inline bool RestTestedWhole(const WalkTuning& tuning, std::uint32_t depth, std::int32_t height) {
  return !tuning.restTest || (depth > 0 && height <= tuning.restLeftOut);
}

// Whether the children from one of this height on, whose leaves take `remaining` more
// positions, are tested together, with `words` words in the list they are judged from. Not
// where the walk's range cuts the child (its leaves are not all the walk's), nor where one pass
// settles each child's last position.
inline bool RestTestDue(const WalkTuning& tuning, std::int32_t height, std::int32_t remaining,
                        bool cut, std::uint32_t words) {
  return remaining > 1 && height <= tuning.restLeftOut && !cut && words <= tuning.restMaxWords;
}

}  // namespace cdist
