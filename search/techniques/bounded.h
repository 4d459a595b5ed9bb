// @brief The bounded search: the exact test above its heights, over the words that demand the
// most and within a step budget, where its gate says it saves more than it costs; and its
// listing of a node's few open leaves, each then judged by the node's whole list.
//
// Its gate is a benefit gate: the work below some of the nodes it kills is measured by
// walking them anyway. It keeps its record by the node's shape (the positions to leave out
// besides the dead ones, and how many may be), and by height until a shape has tries of its
// own; the listing's share gate, by shape, keeps it where one listing in listShare ends within
// its cap.
#pragma once

#include <cstdint>

#include "search/kernels.h"
#include "search/techniques/gate.h"
#include "search/walktuning.h"

namespace cdist {

// Whether the bounded search may run on a node of this height, as its gates decide: above the
// exact test's heights, up to the most the search takes. A node that the walk's range cuts at
// its end would mostly be found open by the leaves past the cut.
inline bool BoundedSearchApplies(const WalkTuning& tuning, std::int32_t height, bool cutAtEnd) {
  return height > tuning.exactLeftOut && height <= MaxExactLeftOut && !cutAtEnd;
}

struct BoundedSearchGates {
  // By height, which measures what its kills save, and by shape, which decides where it runs.
  AdaptiveGate byHeight[33];
  AdaptiveGate byShape[MaxExactLeftOut + 1][33];
  // The listing, by shape.
  AdaptiveGate list[MaxExactLeftOut + 1][33];

  void Reset(const WalkTuning& tuning) {
    for (AdaptiveGate& gate : byHeight) gate.Reset(tuning.boundedSearch, tuning.searchGate, 0);
    for (std::int32_t need = 0; need <= MaxExactLeftOut; ++need) {
      for (std::int32_t open = 0; open <= 32; ++open) {
        byShape[need][open].Reset(tuning.boundedSearch, tuning.searchGate, 0);
        list[need][open].Reset(tuning.listLeaves, tuning.listGate, tuning.listShare);
      }
    }
  }
};

}  // namespace cdist
