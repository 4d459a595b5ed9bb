// @brief The killer and tight-word tests: what the filter of a node's list finds besides the
// words it keeps, where their gate lets it look.
//
// A killer is one word whose farthest leaf lies closer than d: it rejects every leaf. A tight
// word demands all that the leaves leave out, so only the positions inside every tight word
// can be left out (excludable); a node with fewer of them than its height, or with a dead
// position outside them, is dead. Both come from the same pass over the list
// (KernelOps::filter); where they seldom kill, the plain pass (keepFilter) is cheaper.
#pragma once

#include <cstdint>

#include "search/bits.h"
#include "search/kernels.h"
#include "search/techniques/gate.h"
#include "search/walktuning.h"

namespace cdist {

class KillerTest {
 public:
  void Reset(const WalkTuning& tuning) {
    for (AdaptiveGate& gate : gates_) {
      gate.Reset(tuning.killerTests, tuning.killerGate, tuning.killerRareKills);
    }
  }
  // Whether the filter of a node of this height looks for a killer and tight words.
  bool Runs(std::int32_t height) { return gates_[height].Next() != AdaptiveGate::Use::Off; }
  // Whether the node is dead by what its filter found (`ran`: with these tests); where it is
  // not, `excludable` is what its leaves may leave out of `high`.
  bool Kills(const FilterResult& f, std::uint32_t high, std::int32_t height, bool ran,
             std::uint32_t& excludable) {
    if (f.killer != NoKiller) {
      gates_[height].Tried(true);
      return true;
    }
    const bool killed = TightWordsKill(f, high, height, excludable);
    if (ran) gates_[height].Tried(killed);
    return killed;
  }
  // The tight words' part alone, for a filter that found no killer.
  static bool TightWordsKill(const FilterResult& f, std::uint32_t high, std::int32_t height,
                             std::uint32_t& excludable) {
    // Every leaf leaves out `height` free positions, the dead ones among them, and all of them
    // inside each tight word.
    excludable = high & f.excludable;
    return BitCount(excludable) < height || (f.deadChildren & high & ~excludable) != 0;
  }

 private:
  AdaptiveGate gates_[33];  // by height
};

}  // namespace cdist
