// @brief The walk of one weight class as the tree of combinations, pruned by per-node word lists.
#include "search/treewalk.h"

#include <algorithm>
#include <bit>
#include <string>
#include <utility>

#include "search/exception.h"

namespace cdist {

namespace {

struct BinomialTable {
  std::uint64_t c[33][33] = {};
  constexpr BinomialTable() {
    for (std::uint32_t n = 0; n <= 32; ++n) {
      c[n][0] = 1;
      for (std::uint32_t k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k < n ? c[n - 1][k] : 0);
    }
  }
};
constexpr BinomialTable Binomials;

// Portable: the baseline instruction set has no popcount instruction.
inline std::int32_t BitCount(std::uint32_t v) {
  v = v - ((v >> 1) & 0x55555555u);
  v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0Fu;
  return static_cast<std::int32_t>((v * 0x01010101u) >> 24);
}

// Positions lo..hi as a mask.
std::uint32_t RangeMask(std::int32_t lo, std::int32_t hi) {
  if (hi < lo) return 0;
  const std::uint32_t upTo = hi >= 31 ? 0xFFFFFFFFu : (1u << (hi + 1)) - 1u;
  return lo <= 0 ? upTo : upTo & ~((1u << lo) - 1u);
}

// The positions of `set` above q.
std::uint32_t PositionsAfter(std::int32_t q, std::uint32_t set) {
  return q < 0 ? set : q >= 31 ? 0 : set & ~((2u << q) - 1u);
}

// Every leaf below a node takes `remaining` of the live positions above its last one, so a
// child can only take one that leaves remaining - 1 live positions above it.
std::uint32_t ViableChildren(std::uint32_t alive, std::int32_t remaining) {
  const std::int32_t count = BitCount(alive);
  if (count < remaining) return 0;
  // The lowest count - (remaining - 1) positions, taken from whichever end is nearer.
  const std::int32_t keep = count - (remaining - 1);
  if (keep < remaining - 1) {
    std::uint32_t low = 0;
    for (std::int32_t k = 0; k < keep; ++k, alive &= alive - 1) low |= alive & (0u - alive);
    return low;
  }
  for (std::int32_t k = 1; k < remaining; ++k) alive &= ~(0x80000000u >> std::countl_zero(alive));
  return alive;
}

// The positions of word, lowest first.
void Positions(std::uint32_t word, std::uint8_t* positions) {
  for (std::uint32_t j = 0; word != 0; ++j, word &= word - 1) {
    positions[j] = static_cast<std::uint8_t>(std::countr_zero(word));
  }
}

// The cover test needs a pass over the list. Below a few children it costs more than visiting
// them, and with many positions left out it seldom succeeds; where it kills less than a third
// of the nodes it tries, by the number of positions they leave out, it is left out.
constexpr std::int32_t CoverMinChildren = 2;
constexpr std::uint32_t CoverRounds = 2;
constexpr std::uint32_t CoverProbes = 64;  // tries before its success rate counts

// Where the filter's own tests (a killer, the tight words) kill fewer than one node in
// FilterRareKills of those that leave out as many positions, they are left out there.
constexpr std::uint32_t FilterProbes = 256;
constexpr std::uint32_t FilterRareKills = 64;

// Nodes whose leaves leave out this many free positions or fewer always get the exact test;
// above that it runs only where it pays (below).
constexpr std::int32_t ExactLeftOut = 4;
// The same for the test of a node's later children together, whose list is longer and whose
// search costs more.
constexpr std::int32_t RestLeftOut = 3;
static_assert(ExactLeftOut < MaxExactLeftOut && RestLeftOut <= ExactLeftOut);

// The exact test of later children takes a list of at most MaxExactWords words; a longer one
// that the filter is unlikely to bring down that far is not tried.
constexpr std::uint32_t RestMaxWords = 2 * MaxExactWords;

// Above ExactLeftOut the search runs over the words that demand the most and gives up after a
// while; a node it leaves open is walked. Whether it runs at a height (positions left out) is
// decided from a record of what it costs and saves there, in words passed over: a test costs
// ScanWork per word of its list and StepWork per step of its search (their times against the
// filter's pass), and saves the work below the nodes it kills.
constexpr LeftOutLimits SearchLimits{MaxExactWords, 2048};
constexpr std::uint64_t ScanWork = 4;
constexpr std::uint64_t StepWork = 30;
// The record counts after SearchProbes tries. The first node killed, and one in
// SearchProbeKills after, are walked anyway to see what the kills save; where the search does
// not pay it still runs on one node in SearchSampling, and each node it kills there is walked.
// Once the record holds SearchMemory tries it is halved, to follow the walk as it changes.
constexpr std::uint32_t SearchProbes = 16;
constexpr std::uint32_t SearchProbeKills = 32;
constexpr std::uint32_t SearchSampling = 16;
constexpr std::uint32_t SearchMemory = 4096;

}  // namespace

std::uint64_t Choose(std::uint32_t n, std::uint32_t k) {
  return k <= n && n <= 32 ? Binomials.c[n][k] : 0;
}

PassShape MakePassShape(std::uint32_t n, std::uint32_t w, std::uint32_t d) {
  return PassShape{n, w, d, Choose(n, w)};
}

std::uint64_t CombinationRank(std::uint32_t word, std::uint32_t n) {
  const std::uint32_t w = static_cast<std::uint32_t>(std::popcount(word));
  std::uint64_t rank = 0;
  std::uint32_t next = 0;
  for (std::uint32_t j = 0; word != 0; ++j, word &= word - 1) {
    const std::uint32_t p = static_cast<std::uint32_t>(std::countr_zero(word));
    // Every combination that puts its j-th position lower comes first.
    for (std::uint32_t a = next; a < p; ++a) rank += Choose(n - 1 - a, w - 1 - j);
    next = p + 1;
  }
  return rank;
}

std::uint32_t CombinationAt(std::uint64_t rank, std::uint32_t n, std::uint32_t w) {
  // Past the last combination the loop below would never find its position.
  if (rank >= Choose(n, w))
    throw Exception("No combination " + std::to_string(rank) + " of " + std::to_string(w) +
                    " in " + std::to_string(n) + " bits");
  std::uint32_t word = 0;
  std::uint32_t a = 0;
  for (std::uint32_t j = 0; j < w; ++j, ++a) {
    for (;; ++a) {
      const std::uint64_t below = Choose(n - 1 - a, w - 1 - j);
      if (rank < below) break;
      rank -= below;
    }
    word |= 1u << a;
  }
  return word;
}

void TreeWalker::Start(const PassShape& shape, const KernelOps& kernel,
                       const std::uint32_t* words, std::uint32_t count) {
  shape_ = shape;
  kernel_ = &kernel;
  wordMask_ = shape.n >= 32 ? 0xFFFFFFFFu : (1u << shape.n) - 1u;
  rootKilled_ = false;
  sizes_[0] = 0;
  deadPositions_[0] = 0;
  forcedIn_[0] = 0;
  seen_ = 0;
  for (std::uint32_t& tries : coverTries_) tries = 0;
  for (std::uint32_t& kills : coverKills_) kills = 0;
  for (std::uint32_t& tries : filterTries_) tries = 0;
  for (std::uint32_t& kills : filterKills_) kills = 0;
  for (std::uint32_t& skips : filterSkips_) skips = 0;
  for (SearchRecord& record : search_) record = SearchRecord{};
  Extend(words, 0, count);
}

void TreeWalker::Extend(const std::uint32_t* words, std::uint32_t from, std::uint32_t to) {
  if (to <= from) return;
  // The root: every leaf has weight w, so only words of weight within d of w can matter.
  const NodeShape root{0, wordMask_, static_cast<std::int32_t>(shape_.w),
                       static_cast<std::int32_t>(shape_.n), static_cast<std::int32_t>(shape_.d)};
  Reserve(0, sizes_[0] + (to - from));
  const FilterResult f =
      kernel_->filter(words + from, to - from, root, lists_[0].data() + sizes_[0]);
  if (f.killer != NoKiller) {
    rootKilled_ = true;
  } else {
    sizes_[0] += f.kept;
    deadPositions_[0] |= f.deadChildren;
  }
  seen_ = to;
}

void TreeWalker::Walk(std::uint64_t begin, std::uint64_t end, WalkOutput& out) {
  if (rootKilled_ || begin >= end) return;
  out_ = &out;
  const std::uint32_t n = shape_.n;
  const std::uint32_t w = shape_.w;
  Positions(CombinationAt(begin, n, w), begin_);
  const bool bounded = end < shape_.total;
  if (bounded) Positions(CombinationAt(end, n, w), end_);
  if (w == 1) {
    Settle(0, 0, wordMask_ & ~deadPositions_[0], true, bounded);
  } else {
    Node(0, 0, wordMask_, true, bounded);
  }
  out_ = nullptr;
}

void TreeWalker::Node(std::uint32_t depth, std::uint32_t prefix, std::uint32_t free, bool onBegin,
                      bool onEnd) {
  const std::uint32_t w = shape_.w;
  const std::int32_t lo = onBegin ? begin_[depth] : 0;
  const std::int32_t hi = onEnd ? end_[depth] : 31;
  // Every leaf holds the positions forced in, so no child may pass over one.
  const std::int32_t last =
      forcedIn_[depth] != 0 ? std::min(hi, std::countr_zero(forcedIn_[depth])) : hi;
  // A position dead here stays dead below: the word that kills it only comes closer.
  const std::uint32_t alive = free & ~deadPositions_[depth];
  const std::int32_t remaining = static_cast<std::int32_t>(w - depth);
  // A node that leaves out few positions was tested whole when it was made.
  bool restTested = depth > 0 && BitCount(free) - remaining <= RestLeftOut;
  for (std::uint32_t children = RangeMask(lo, last) & ViableChildren(alive, remaining);
       children != 0; children &= children - 1) {
    const std::int32_t q = std::countr_zero(children);
    const bool childOnBegin = onBegin && q == lo;
    const bool childOnEnd = onEnd && q == hi;
    const std::uint32_t child = prefix | 1u << q;
    // The leaves below the child take their other positions from those still alive.
    const std::uint32_t high = PositionsAfter(q, alive);
    if (!restTested && depth + 2 < w && BitCount(high) - (remaining - 1) <= RestLeftOut &&
        !childOnBegin && !childOnEnd && sizes_[depth] <= RestMaxWords) {
      // This child and the later ones leave out as many positions as one another (each later
      // child one more before it and one fewer after): together they are one node of this
      // prefix, with the positions from q on. One exact test of it usually rules them all out.
      restTested = true;
      if (!RestOpen(depth, prefix, high | 1u << q, remaining)) return;
    }
    if (depth + 2 == w) {
      Settle(depth, child, high, childOnBegin, childOnEnd);
    } else if (BitCount(high) == remaining - 1 && !childOnBegin && !childOnEnd) {
      // One leaf is left below the child: it needs a word that rejects it, not the list.
      if (!SingleLeaf(depth, child | high)) return;
    } else {
      const NodeShape shape{child, high, remaining - 1, BitCount(high),
                            static_cast<std::int32_t>(shape_.d)};
      Reserve(depth + 1, sizes_[depth]);
      const std::int32_t leftOut = BitCount(high) - (remaining - 1);
      const bool full = FullFilter(leftOut);
      work_ += sizes_[depth];
      const FilterResult f = (full ? kernel_->filter : kernel_->keepFilter)(
          lists_[depth].data(), sizes_[depth], shape, lists_[depth + 1].data());
      if (f.killer != NoKiller) {
        // Neighbouring nodes are alike: the word that killed this one goes first next time.
        std::swap(lists_[depth][0], lists_[depth][f.killer]);
        ++filterKills_[leftOut];
        continue;
      }
      // Every leaf leaves out |high| - (remaining - 1) free positions, the dead ones among
      // them, and all inside each word one position short of killing the node.
      const std::uint32_t excludable = high & f.excludable;
      if (BitCount(excludable) < leftOut || (f.deadChildren & high & ~excludable) != 0) {
        if (full) ++filterKills_[leftOut];
        continue;
      }
      if (leftOut == 1 && !childOnBegin && !childOnEnd) {
        // Each leaf leaves out one position, and the words that reject some leaf are all
        // tight: the open leaves are those that leave out a position of `excludable`.
        if (!LeaveOneOut(depth, lists_[depth + 1].data(), f.kept, child | high, excludable)) {
          return;
        }
        continue;
      }
      if (leftOut == 2 && !childOnBegin && !childOnEnd &&
          (out_->table == nullptr || shape_.d > 4)) {
        if (!LeaveTwoOut(depth, lists_[depth + 1].data(), f.kept, child, high, excludable)) {
          return;
        }
        continue;
      }
      const std::uint32_t dead = f.deadChildren & high;
      if (leftOut <= ExactLeftOut && f.kept <= MaxExactWords &&
          !LeftOut(depth + 1, f.kept, shape, dead, excludable, LeftOutLimits{}).open) {
        continue;
      }
      bool searched = false;
      bool probe = false;
      const SearchUse use = leftOut > ExactLeftOut && leftOut <= MaxExactLeftOut
                                ? SearchUseAt(leftOut)
                                : SearchUse::Off;
      if (use != SearchUse::Off) {
        SearchRecord& record = search_[leftOut];
        const std::uint64_t before = work_;
        searched = LeftOut(depth + 1, f.kept, shape, dead, excludable, SearchLimits).open;
        record.cost += work_ - before;
        ++record.tries;
        if (!searched) {
          // Where it runs, the first node it kills and one in SearchProbeKills after are
          // walked anyway to learn what it saves; where it only samples, every one.
          probe = use == SearchUse::Sample || record.kills % SearchProbeKills == 0;
          ++record.kills;
          if (!probe) continue;
        }
      }
      sizes_[depth + 1] = f.kept;
      deadPositions_[depth + 1] = f.deadChildren;
      forcedIn_[depth + 1] = high & ~excludable;
      const std::uint64_t before = work_;
      // After the search has found the node open, a few words seldom reject it all.
      if (searched || leftOut <= ExactLeftOut ||
          !Covered(depth + 1, child, high & ~f.deadChildren)) {
        Node(depth + 1, child, high, childOnBegin, childOnEnd);
      }
      if (probe) {
        search_[leftOut].saved += work_ - before;
        ++search_[leftOut].probes;
      }
    }
    if (out_->full) return;
  }
}

bool TreeWalker::Covered(std::uint32_t depth, std::uint32_t prefix, std::uint32_t alive) {
  const std::int32_t r = static_cast<std::int32_t>(shape_.w - depth);
  // The node has |alive| - (r - 1) viable children.
  if (BitCount(alive) - (r - 1) < CoverMinChildren) return false;
  const std::int32_t leftOut = std::min(BitCount(alive) - r, 32);
  std::uint32_t& tries = coverTries_[leftOut];
  std::uint32_t& kills = coverKills_[leftOut];
  if (tries >= CoverProbes && kills * 3 < tries) {
    // Mostly in vain at this height: try again now and then in case the code has changed.
    if ((++tries & 1023u) != 0) return false;
    tries = kills = 0;
  }
  ++tries;
  work_ += CoverRounds * sizes_[depth];
  const bool covered = kernel_->covered(lists_[depth].data(), sizes_[depth], prefix, alive, 0, r,
                                        static_cast<std::int32_t>(shape_.d), CoverRounds);
  if (covered) ++kills;
  if (tries >= (1u << 20)) {
    tries /= 2;
    kills /= 2;
  }
  return covered;
}

void TreeWalker::Settle(std::uint32_t listDepth, std::uint32_t prefix, std::uint32_t open,
                        bool onBegin, bool onEnd) {
  const std::uint32_t w = shape_.w;
  if (onBegin) open &= ~((1u << begin_[w - 1]) - 1u);
  if (onEnd) open &= (1u << end_[w - 1]) - 1u;
  if (open == 0) return;
  work_ += sizes_[listDepth];
  open = kernel_->openPositions(lists_[listDepth].data(), sizes_[listDepth], prefix, shape_.d,
                                open);
  for (; open != 0; open &= open - 1) {
    if (!Emit(prefix | (open & (0u - open)), listDepth)) return;
    // Two leaves of one node lie at distance 2: above that, the first open one is the only.
    if (out_->table != nullptr && shape_.d > 2) return;
  }
}

bool TreeWalker::FullFilter(std::int32_t leftOut) {
  std::uint32_t& tries = filterTries_[leftOut];
  std::uint32_t& kills = filterKills_[leftOut];
  // One in 1024 of the nodes where they are left out still runs them, so that a change in the
  // code shows.
  if (tries >= FilterProbes && kills * FilterRareKills < tries &&
      (++filterSkips_[leftOut] & 1023u) != 0) {
    return false;
  }
  ++tries;
  if (tries >= (1u << 20)) {
    tries /= 2;
    kills /= 2;
  }
  return true;
}

bool TreeWalker::RestOpen(std::uint32_t depth, std::uint32_t prefix, std::uint32_t rest,
                          std::int32_t remaining) {
  const NodeShape shape{prefix, rest, remaining, BitCount(rest),
                        static_cast<std::int32_t>(shape_.d)};
  Reserve(depth + 1, sizes_[depth]);
  work_ += sizes_[depth];
  const FilterResult f =
      kernel_->filter(lists_[depth].data(), sizes_[depth], shape, lists_[depth + 1].data());
  if (f.killer != NoKiller) {
    std::swap(lists_[depth][0], lists_[depth][f.killer]);
    return false;
  }
  const std::uint32_t excludable = rest & f.excludable;
  const std::uint32_t dead = f.deadChildren & rest;
  if (BitCount(excludable) < shape.freeCount - remaining || (dead & ~excludable) != 0) {
    return false;
  }
  return f.kept > MaxExactWords || LeftOut(depth + 1, f.kept, shape, dead, excludable,
                                           LeftOutLimits{}).open;
}

LeftOutVerdict TreeWalker::LeftOut(std::uint32_t depth, std::uint32_t size,
                                   const NodeShape& shape, std::uint32_t dead,
                                   std::uint32_t excludable, const LeftOutLimits& limits) {
  if (scratch_.size() < LeftOutScratch(size)) {
    scratch_.resize(std::max<std::size_t>(2 * scratch_.size(), LeftOutScratch(size)));
  }
  const LeftOutVerdict verdict = kernel_->leftOutOpen(lists_[depth].data(), size, shape, dead,
                                                      excludable, limits, scratch_.data());
  work_ += ScanWork * size + StepWork * verdict.steps;
  return verdict;
}

TreeWalker::SearchUse TreeWalker::SearchUseAt(std::int32_t leftOut) {
  SearchRecord& record = search_[leftOut];
  if (record.tries < SearchProbes) return SearchUse::On;
  if (record.tries >= SearchMemory && record.probes >= 2) {
    // The record follows the walk as it is now: the code grows, and the heights below may
    // have switched.
    record.tries /= 2;
    record.kills /= 2;
    record.probes /= 2;
    record.cost /= 2;
    record.saved /= 2;
  }
  // It pays where the nodes it kills would have cost more work than its tests: each as much as
  // those walked anyway, on the average.
  const double savedPerKill =
      record.probes == 0 ? 0.0 : static_cast<double>(record.saved) / record.probes;
  if (record.kills * savedPerKill >= static_cast<double>(record.cost)) return SearchUse::On;
  // Elsewhere it still samples a few nodes, whose walk shows what it would save.
  return (++record.skips % SearchSampling) == 0 ? SearchUse::Sample : SearchUse::Off;
}

bool TreeWalker::LeaveOneOut(std::uint32_t listDepth, const std::uint32_t* list,
                             std::uint32_t size, std::uint32_t all, std::uint32_t open) {
  // Leaving out a higher position gives a leaf that comes earlier.
  for (; open != 0; open &= ~(0x80000000u >> std::countl_zero(open))) {
    const std::uint32_t leaf = all & ~(0x80000000u >> std::countl_zero(open));
    // The kernel's word on what may be left out is trusted for speed, not for the result.
    work_ += size;
    if (kernel_->anyCloser(list, size, leaf, shape_.d)) continue;
    if (!Emit(leaf, listDepth)) return false;
    // Two of these leaves lie at distance 2: above that, the first open one is the only.
    if (out_->table != nullptr && shape_.d > 2) return true;
  }
  return true;
}

bool TreeWalker::LeaveTwoOut(std::uint32_t listDepth, const std::uint32_t* list,
                             std::uint32_t size, std::uint32_t prefix, std::uint32_t high,
                             std::uint32_t excludable) {
  // A leaf leaves out two positions a < b of `excludable` (the words that demand two hold
  // both); each word that demands one must hold a or b. partner[a]: the positions that every
  // such word without a holds.
  const std::int32_t r = static_cast<std::int32_t>(BitCount(high)) - 2;
  const std::int32_t d = static_cast<std::int32_t>(shape_.d);
  std::uint32_t partner[32];
  work_ += size;
  for (std::uint32_t e = excludable; e != 0; e &= e - 1) {
    partner[std::countr_zero(e)] = excludable;
  }
  for (std::uint32_t i = 0; i < size; ++i) {
    const std::uint32_t y = list[i];
    const std::int32_t h = BitCount(y & high);
    // The leaf takes h - |E & y| positions of y and is rejected when it takes t of them.
    const std::int32_t t = ((BitCount(y ^ prefix) + r - d) >> 1) + 1;
    if (h - t + 1 != 1) continue;
    for (std::uint32_t e = excludable & ~y; e != 0; e &= e - 1) {
      partner[std::countr_zero(e)] &= y;
    }
  }
  // The leaf that leaves out higher positions comes first.
  const std::uint32_t all = prefix | high;
  for (std::uint32_t a = excludable; a != 0;) {
    const std::int32_t lowA = 31 - std::countl_zero(a);
    a &= ~(1u << lowA);
    for (std::uint32_t b = partner[lowA] & ~((2u << lowA) - 1u); b != 0;) {
      const std::int32_t lowB = 31 - std::countl_zero(b);
      b &= ~(1u << lowB);
      const std::uint32_t leaf = all & ~(1u << lowA) & ~(1u << lowB);
      work_ += size;
      if (kernel_->anyCloser(list, size, leaf, shape_.d)) continue;
      if (!Emit(leaf, listDepth)) return false;
      if (out_->table != nullptr) return true;
    }
  }
  return true;
}

bool TreeWalker::SingleLeaf(std::uint32_t depth, std::uint32_t leaf) {
  std::uint32_t* list = lists_[depth].data();
  const std::uint32_t size = sizes_[depth];
  const std::int32_t d = static_cast<std::int32_t>(shape_.d);
  // The word that rejected the last one comes first, and mostly rejects this one too.
  for (std::uint32_t i = 0; i < size; ++i) {
    if (BitCount(list[i] ^ leaf) < d) {
      std::swap(list[0], list[i]);
      work_ += i + 1;
      return true;
    }
  }
  work_ += size;
  return Emit(leaf, depth);
}

bool TreeWalker::Emit(std::uint32_t x, std::uint32_t listDepth) {
  WalkOutput& out = *out_;
  if (out.table == nullptr) {
    if (out.count == out.capacity) {
      out.full = true;
      out.resume = x;
      return false;
    }
    out.survivors[out.count++] = x;
    return true;
  }
  AppendCodeWord(*out.table, x);
  for (std::uint32_t j = 0; j <= listDepth; ++j) Push(j, x);
  seen_ = out.table->count;
  return true;
}

void TreeWalker::Grow(std::uint32_t depth, std::uint32_t size) {
  std::vector<std::uint32_t>& list = lists_[depth];
  list.resize(std::max<std::size_t>(2 * list.size(), size + StoreSlack));
}

void TreeWalker::Push(std::uint32_t depth, std::uint32_t word) {
  Reserve(depth, sizes_[depth] + 1);
  lists_[depth][sizes_[depth]++] = word;
}

}  // namespace cdist
