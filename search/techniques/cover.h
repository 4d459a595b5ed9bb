// @brief The cover test: a few words that together reject every leaf of a node
// (KernelOps::covered), for the nodes above the exact test's heights that the bounded search
// has not found open. Its gate keeps it where it kills often enough to pay for its passes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "search/techniques/gate.h"
#include "search/walktuning.h"

namespace cdist {

// Whether the cover test may run on a node of this height, as its gate decides: after the
// bounded search has found the node open, a few words seldom reject it all, and the exact
// test's heights are left to that test.
inline bool CoverTestApplies(const WalkTuning& tuning, std::int32_t height, bool searchFoundOpen) {
  return !searchFoundOpen && height > tuning.exactLeftOut;
}

struct CoverGates {
  AdaptiveGate byHeight[33];

  void Reset(const WalkTuning& tuning) {
    for (AdaptiveGate& gate : byHeight)
      gate.Reset(tuning.coverTest, tuning.coverGate, tuning.coverShare);
  }
};

}  // namespace cdist
