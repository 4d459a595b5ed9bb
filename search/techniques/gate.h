// @brief The adaptive gate that every pruning technique of the walk runs behind: a test that
// rarely pays costs more than it saves.
#pragma once

#include <algorithm>
#include <cstdint>

#include "search/walktuning.h"

namespace cdist {

// Decides, node by node, whether one pruning test runs: as its Gate forces, or (Auto) where
// its record shows it pays, and on one node in `period` elsewhere, whose outcome is recorded
// so that a change in the walk shows. A share gate pays where the test kills one try in
// `share` or more; a benefit gate where the work saved below the nodes it killed (measured on
// a few of them, walked anyway) exceeds the work of its tries.
class AdaptiveGate {
 public:
  enum class Use { Off, On, Sample };

  void Reset(Gate mode, const GateTuning& tuning, std::uint32_t share) {
    *this = AdaptiveGate{};
    mode_ = mode;
    tuning_ = tuning;
    share_ = share;
  }
  Use Next() {
    if (mode_ != Gate::Auto) return mode_ == Gate::On ? Use::On : Use::Off;
    if (tries_ < tuning_.probes || Pays(*this)) return Use::On;
    return Skip();
  }
  // Next for a benefit gate that decides for a part of what `whole` does: until it has a
  // record of its own, `whole` decides, and until it has walked a node anyway, a kill saves
  // what `whole` has measured.
  Use NextWithin(AdaptiveGate& whole) {
    if (mode_ != Gate::Auto) return mode_ == Gate::On ? Use::On : Use::Off;
    if (tries_ < tuning_.probes) return whole.Next();
    if (Pays(whole)) return Use::On;
    return Skip();
  }
  // A try that ran, whether it killed, and its work.
  void Tried(bool killed, std::uint64_t cost = 0);
  // The work below a node the test killed, walked anyway.
  void Probed(std::uint64_t saved) {
    saved_ += saved;
    ++probes_;
  }
  // Whether a node the test kills now is walked anyway, to measure what its kills save: one
  // in `every`, or in `everyWherePays` where the test pays.
  bool ProbeDue(std::uint32_t every, std::uint32_t everyWherePays) const {
    return kills_ % std::max(1u, Pays(*this) ? everyWherePays : every) == 0;
  }

 private:
  bool Pays(const AdaptiveGate& whole) const;
  Use Skip() {
    // A period of 0 never samples.
    return tuning_.period != 0 && ++skips_ % tuning_.period == 0 ? Use::Sample : Use::Off;
  }

  Gate mode_ = Gate::Auto;
  GateTuning tuning_;
  std::uint32_t share_ = 0;  // 0: a benefit gate
  std::uint32_t tries_ = 0;
  std::uint32_t kills_ = 0;
  std::uint32_t skips_ = 0;
  std::uint32_t probes_ = 0;
  std::uint64_t cost_ = 0;
  std::uint64_t saved_ = 0;
};

inline void AdaptiveGate::Tried(bool killed, std::uint64_t cost) {
  ++tries_;
  kills_ += killed ? 1u : 0u;
  cost_ += cost;
  // The record follows the walk as it is now: the code grows, and what pays changes. A
  // benefit gate halves once it has measured a few kills.
  if (tries_ >= tuning_.memory && (share_ != 0 || probes_ >= 2)) {
    tries_ /= 2;
    kills_ /= 2;
    probes_ /= 2;
    cost_ /= 2;
    saved_ /= 2;
  }
}

inline bool AdaptiveGate::Pays(const AdaptiveGate& whole) const {
  if (share_ != 0) return std::uint64_t{kills_} * share_ >= tries_;
  // Each node it kills would have cost as much as those walked anyway, on the average: as
  // measured on its own where it has been, else on the whole.
  const AdaptiveGate& m = probes_ != 0 ? *this : whole;
  const double savedPerKill = m.probes_ == 0 ? 0.0 : static_cast<double>(m.saved_) / m.probes_;
  return kills_ * savedPerKill >= static_cast<double>(cost_);
}

}  // namespace cdist
