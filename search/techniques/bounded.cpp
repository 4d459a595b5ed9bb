// @brief The bounded search with its listing: the exact test above its heights where its gate
// says it pays, and the judgement of the leaves it lists.
#include <algorithm>

#include "search/bits.h"
#include "search/treewalk.h"

namespace cdist {

TreeWalker::SearchOutcome TreeWalker::BoundedSearch(const Child& c, const NodeShape& shape,
                                                    std::uint32_t size, std::uint32_t dead,
                                                    std::uint32_t excludable) {
  const std::int32_t height = c.Height();
  AdaptiveGate& gate = record_.search.byHeight[height];
  // Outside 0..MaxExactLeftOut the test decides without a search, and the height alone
  // decides whether it runs.
  const std::int32_t need = height - BitCount(dead);
  const std::int32_t open = BitCount(excludable & ~dead);
  const bool searches = need >= 0 && need <= MaxExactLeftOut;
  AdaptiveGate* cell = searches ? &record_.search.byShape[need][open] : nullptr;
  const AdaptiveGate::Use use = cell != nullptr ? cell->NextWithin(gate) : gate.Next();
  if (use == AdaptiveGate::Use::Off) return {};
  const std::uint64_t before = work_;
  LeftOutLimits limits{std::min(tuning_.searchWords, testWords_), tuning_.searchBudget,
                       tuning_.childrenTest};
  // Its leaves may be listed, and judged each by the whole list, where the walk's range does
  // not cut the node.
  std::uint32_t sets[MaxListedLeaves];
  AdaptiveGate* listGate = nullptr;
  if (!c.onBegin && searches) {
    listGate = &record_.search.list[need][open];
    if (listGate->Next() == AdaptiveGate::Use::Off) listGate = nullptr;
  }
  if (listGate != nullptr) {
    limits.leafSets = sets;
    limits.leafCap = tuning_.listCap;
    limits.leafBudget = tuning_.listBudget;
  }
  const LeftOutVerdict verdict = ExactTest(c.depth + 1, size, shape, dead, excludable, limits);
  // A listing pays where it gets to the end; past the cap its steps are mostly lost.
  if (listGate != nullptr) listGate->Tried(verdict.leafSets >= 0);
  bool found = verdict.open;
  if (verdict.leafSets >= 0) found = ListOpen(c, sets, verdict.leafSets, dead);
  // Where it runs, the first node it kills and one in searchProbeKills after are walked
  // anyway to learn what it saves; where it only samples, every one.
  const bool probed =
      !found && (use == AdaptiveGate::Use::Sample ||
                 (tuning_.boundedSearch == Gate::Auto &&
                  gate.ProbeDue(tuning_.searchProbeKills, tuning_.searchPaysProbeKills)));
  gate.Tried(!found, work_ - before);
  if (cell != nullptr) cell->Tried(!found, work_ - before);
  if (found) {
    if (verdict.leafSets >= 0) return {SearchOutcome::Listed};
    return {SearchOutcome::Open, verdict.openChildren};
  }
  // A probe walks the node as if the search had not run.
  if (probed) return {SearchOutcome::Probed, 0xFFFFFFFFu, {&gate, cell}};
  return {SearchOutcome::Dead};
}

bool TreeWalker::ListOpen(const Child& c, const std::uint32_t* sets, std::int32_t count,
                          std::uint32_t dead) {
  const std::uint32_t* list = lists_[c.depth + 1].data();
  const std::uint32_t size = sizes_[c.depth + 1];
  const std::uint32_t all = c.prefix | (c.high & ~dead);
  listedCount_ = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint32_t leaf = all & ~sets[k];
    work_ += size;
    if (!kernel_->anyCloser(list, size, leaf, shape_.d)) listed_[listedCount_++] = leaf;
  }
  // The leaf that keeps the lower positions comes first.
  std::sort(listed_, listed_ + listedCount_, [](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t x = a ^ b;
    return (a & LowestBit(x)) != 0;
  });
  return listedCount_ != 0;
}

}  // namespace cdist
