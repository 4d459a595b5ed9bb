// @brief The walk of one weight class as the tree of combinations, pruned by per-node word lists.
#include "search/treewalk.h"

#include <algorithm>
#include <string>
#include <utility>

#include "search/bits.h"
#include "search/exception.h"
#include "search/techniques/bounded.h"
#include "search/techniques/cover.h"
#include "search/techniques/exact.h"
#include "search/techniques/rest.h"
#include "search/techniques/split.h"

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

// Positions lo..hi as a mask.
std::uint32_t RangeMask(std::int32_t lo, std::int32_t hi) {
  if (hi < lo) return 0;
  const std::uint32_t upTo = hi >= 31 ? 0xFFFFFFFFu : (1u << (hi + 1)) - 1u;
  return lo <= 0 ? upTo : upTo & ~PositionsBelow(lo);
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
    for (std::int32_t k = 0; k < keep; ++k, alive = WithoutLowest(alive)) low |= LowestBit(alive);
    return low;
  }
  for (std::int32_t k = 1; k < remaining; ++k) alive &= ~HighestBit(alive);
  return alive;
}

// The positions of word, lowest first.
void Positions(std::uint32_t word, std::uint8_t* positions) {
  std::uint32_t j = 0;
  for (const std::int32_t q : PositionsOf(word)) positions[j++] = static_cast<std::uint8_t>(q);
}

}  // namespace

std::uint64_t Choose(std::uint32_t n, std::uint32_t k) {
  return k <= n && n <= 32 ? Binomials.c[n][k] : 0;
}

PassShape MakePassShape(std::uint32_t n, std::uint32_t w, std::uint32_t d) {
  return PassShape{n, w, d, Choose(n, w)};
}

std::uint64_t CombinationRank(std::uint32_t word, std::uint32_t n) {
  const std::uint32_t w = static_cast<std::uint32_t>(BitCount(word));
  std::uint64_t rank = 0;
  std::uint32_t next = 0;
  std::uint32_t j = 0;
  for (const std::int32_t q : PositionsOf(word)) {
    const std::uint32_t p = static_cast<std::uint32_t>(q);
    // Every combination that puts its j-th position lower comes first.
    for (std::uint32_t a = next; a < p; ++a) rank += Choose(n - 1 - a, w - 1 - j);
    next = p + 1;
    ++j;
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

void TreeWalker::Start(const PassShape& shape, const KernelOps& kernel, const WalkTuning& tuning,
                       const std::uint32_t* words, std::uint32_t count) {
  shape_ = shape;
  kernel_ = &kernel;
  // Each setting lies in its range (CheckWalkTuning); the rest test goes no higher than the
  // exact test.
  tuning_ = tuning;
  tuning_.restLeftOut = std::min(tuning_.restLeftOut, tuning_.exactLeftOut);
  wordMask_ = shape.n >= 32 ? 0xFFFFFFFFu : (1u << shape.n) - 1u;
  testWords_ = ExactTestWords(tuning, shape.d);
  rootKilled_ = false;
  sizes_[0] = 0;
  deadPositions_[0] = 0;
  forcedIn_[0] = 0;
  openChildren_[0] = 0xFFFFFFFFu;
  seen_ = 0;
  words_ = words;
  for (Entered& e : entered_) e = Entered{};
  resumable_ = false;
  record_.killer.Reset(tuning);
  record_.cover.Reset(tuning);
  record_.search.Reset(tuning);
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
  cutBefore_ = begin > 0;
  if (bounded) Positions(CombinationAt(end, n, w), end_);
  // In accept mode only where nothing was added to the table behind the walker's back.
  const bool resume =
      resumable_ && begin >= resumeFrom_ && (out.table == nullptr || out.table->count == seen_);
  resumeDepth_ = resume ? ResumableDepth() : 0;
  resumable_ = false;
  if (w == 1) {
    source_[0] = Source{sizes_[0]};
    Settle(0, 0, wordMask_ & ~deadPositions_[0], true, bounded);
  } else {
    Node(0, 0, wordMask_, true, bounded);
  }
  if (!out.full) {
    resumable_ = true;
    resumeFrom_ = end;
  }
  out_ = nullptr;
}

std::uint32_t TreeWalker::ResumableDepth() {
  skipFirst_ = false;
  // Node is entered at depths up to w - 2.
  std::uint32_t depth = 0;
  for (std::uint32_t prefix = 0; depth + 2 < shape_.w;) {
    prefix |= 1u << begin_[depth];
    const Entered& e = entered_[depth + 1];
    if (!e.valid || e.prefix != prefix) break;
    ++depth;
  }
  if (depth == 0) return 0;
  // The front of the deepest node's source serves only the children after the one whose
  // filter moved it last; that one itself only where it was found dead.
  const Entered& e = entered_[depth];
  const std::int32_t first = begin_[depth];
  if (first == e.splitAt && e.lastChild == first && e.lastChildDead) {
    skipFirst_ = true;
  } else if (first <= e.splitAt) {
    return 0;
  }
  // Their lists take in the words seen since, as a walk takes in those published.
  for (std::uint32_t j = 1; j <= depth; ++j) {
    const std::uint32_t end = sizes_[j];
    const std::uint32_t from = entered_[j].seen;
    PushKept(j, words_ + from, seen_ - from);
    AppendToSource(j, end);
    entered_[j].seen = seen_;
  }
  return depth;
}

std::uint32_t TreeWalker::PushKept(std::uint32_t depth, const std::uint32_t* words,
                                   std::uint32_t count) {
  const Entered& e = entered_[depth];
  const std::int32_t remaining = static_cast<std::int32_t>(shape_.w - depth);
  const NodeShape node{e.prefix, e.free, remaining, BitCount(e.free),
                       static_cast<std::int32_t>(shape_.d)};
  Reserve(depth, sizes_[depth] + count);
  std::uint32_t* out = lists_[depth].data() + sizes_[depth];
  const FilterResult f = kernel_->keepFilter(words, count, node, out);
  // A filter that stops at a word closer than d to every leaf leaves nothing in order: the
  // node takes them all, that word among them.
  const std::uint32_t kept = f.killer != NoKiller ? count : f.kept;
  if (f.killer != NoKiller) std::copy(words, words + count, out);
  sizes_[depth] += kept;
  return kept;
}

void TreeWalker::AppendToSource(std::uint32_t depth, std::uint32_t end) {
  Source& source = source_[depth];
  if (!source.shorter) {
    source.size = sizes_[depth];
    return;
  }
  // The front lies before `end`, and takes no more words than the list did.
  std::copy(lists_[depth].data() + end, lists_[depth].data() + sizes_[depth],
            lists_[depth].data() + source.size);
  source.size += sizes_[depth] - end;
}

void TreeWalker::Node(std::uint32_t depth, std::uint32_t prefix, std::uint32_t free, bool onBegin,
                      bool onEnd) {
  const std::uint32_t w = shape_.w;
  // The first path's nodes down to resumeDepth_ are the last walk's, lists and all.
  const bool resumed = resumeDepth_ != 0 && onBegin && depth <= resumeDepth_;
  Entered& here = entered_[depth];
  if (!resumed) here = Entered{true, prefix, free, TableCount()};
  const std::int32_t lo = onBegin ? begin_[depth] : 0;
  const std::int32_t first = resumed && depth == resumeDepth_ && skipFirst_ ? lo + 1 : lo;
  const std::int32_t hi = onEnd ? end_[depth] : 31;
  // Every leaf holds the positions forced in, so no child may pass over one.
  const std::int32_t last =
      forcedIn_[depth] != 0 ? std::min(hi, LowestPosition(forcedIn_[depth])) : hi;
  // A position dead here stays dead below: the word that kills it only comes closer.
  const std::uint32_t alive = free & ~deadPositions_[depth];
  const std::int32_t remaining = static_cast<std::int32_t>(w - depth);
  bool restTested = RestTestedWhole(tuning_, depth, BitCount(free) - remaining);
  Source& source = source_[depth];
  if (!resumed || depth == 0) source = Source{sizes_[depth]};
  for (std::uint32_t children =
           RangeMask(first, last) & ViableChildren(alive, remaining) & openChildren_[depth];
       children != 0; children = WithoutLowest(children)) {
    const std::int32_t q = LowestPosition(children);
    source.later = WithoutLowest(children);
    // The first child's node may be the last walk's, and so the nodes below it down to
    // resumeDepth_: they take in the words from here on themselves, as lists filtered now
    // would hold them.
    const bool reuse = resumed && depth < resumeDepth_ && q == lo;
    TakeInPublished(depth, reuse ? resumeDepth_ : depth);
    if (ProgressDue(out_->poll)) RunProgressPoll(*out_->poll, shape_.w, out_->table->count);
    const std::uint32_t listBefore = sizes_[depth];
    // The leaves below the child take their other positions from those still alive.
    const Child c{depth,        prefix | 1u << q,     PositionsAfter(q, alive), remaining - 1,
                  onBegin && q == lo, onEnd && q == hi};
    Verdict v{Verdict::Descend};
    if (!reuse) {
      entered_[depth + 1].valid = false;
      here.lastChild = q;
      // This child and the later ones, together one node of this prefix with the positions
      // from q on.
      if (!restTested &&
          RestTestDue(tuning_, c.Height(), c.remaining, c.onBegin || c.onEnd, source.size)) {
        restTested = true;
        if (!RestOpen(depth, prefix, c.high | 1u << q, remaining)) return;
      }
      v = Judge(c);
      here.lastChildDead = v.kind == Verdict::Dead;
    }
    switch (v.kind) {
      case Verdict::Dead:
        break;
      case Verdict::LastPosition:
        Settle(depth, c.prefix, c.high, c.onBegin, c.onEnd);
        break;
      case Verdict::OneLeaf:
        SingleLeaf(depth, c.prefix | c.high);
        break;
      case Verdict::LeaveOneOut:
        LeaveOneOut(depth, c.prefix | c.high, v.excludable);
        break;
      case Verdict::LeaveTwoOut:
        LeaveTwoOut(depth, c.prefix, c.high, v.excludable);
        break;
      case Verdict::Listed:
        HandOutListed(depth);
        break;
      case Verdict::Descend:
        Node(depth + 1, c.prefix, c.high, c.onBegin, c.onEnd);
        break;
    }
    // A node the search killed, walked anyway: what the kill saves.
    for (AdaptiveGate* gate : v.probe) {
      if (gate != nullptr) gate->Probed(work_ - v.probeFrom);
    }
    if (out_->full) return;
    if (source.shorter) {
      AppendToSource(depth, listBefore);
    } else {
      // The whole list has taken in every word accepted since.
      source.size = sizes_[depth];
    }
    here.seen = TableCount();
  }
}

std::size_t TreeWalker::Footprint() const {
  std::size_t words = scratch_.capacity;
  for (const Buffer& list : lists_) words += list.capacity;
  return words * sizeof(std::uint32_t);
}

void TreeWalker::Buffer::Grow(std::size_t size, std::size_t keep) {
  capacity = std::max(2 * capacity, size);
  auto grown = std::make_unique_for_overwrite<std::uint32_t[]>(capacity);
  std::copy(words.get(), words.get() + keep, grown.get());
  words = std::move(grown);
}

TreeWalker::Verdict TreeWalker::Judge(const Child& c) {
  if (c.depth + 2 == shape_.w) return {Verdict::LastPosition};
  if (tuning_.leafEnumerators && c.Height() == 0 && !c.onBegin && !c.onEnd) {
    // It needs a word that rejects its one leaf, not a list.
    return {Verdict::OneLeaf};
  }
  return JudgeList(c);
}

TreeWalker::Verdict TreeWalker::JudgeList(const Child& c) {
  const std::uint32_t depth = c.depth;
  const std::int32_t height = c.Height();
  const NodeShape shape{c.prefix, c.high, c.remaining, BitCount(c.high),
                        static_cast<std::int32_t>(shape_.d)};
  // The filter of the child's list, with the killer and tight-word tests where their gate
  // runs them (techniques/killer.h) and the split for the later children (techniques/split.h).
  const bool killerTests = record_.killer.Runs(height);
  const FilterResult f = FilterList(c, shape, killerTests);
  std::uint32_t excludable = 0;
  if (record_.killer.Kills(f, c.high, height, killerTests, excludable)) return {};
  sizes_[depth + 1] = f.kept;
  // The leaf enumerators of heights 1 and 2.
  if (tuning_.leafEnumerators && !c.onBegin && !c.onEnd) {
    if (height == 1) return {Verdict::LeaveOneOut, excludable};
    if (height == 2) return {Verdict::LeaveTwoOut, excludable};
  }
  const std::uint32_t dead = TestedDead(c, f.deadChildren);
  // The exact test with its children test up to its height (techniques/exact.cpp), the bounded
  // search with its listing above it (techniques/bounded.cpp): each says which children can
  // still hold an open leaf, all where it did not run.
  std::uint32_t openChildren = 0xFFFFFFFFu;
  if (ExactTestRuns(tuning_, height)) {
    const LeftOutVerdict exact = ExactTestOfChild(c, shape, f.kept, dead, excludable);
    if (!exact.open) return {};
    openChildren = exact.openChildren;
  }
  SearchOutcome s;
  if (BoundedSearchApplies(tuning_, height, c.onEnd)) {
    s = BoundedSearch(c, shape, f.kept, dead, excludable);
    if (s.kind == SearchOutcome::Dead) return {};
    if (s.kind == SearchOutcome::Listed) return {Verdict::Listed};
    openChildren = s.openChildren;
  }
  deadPositions_[depth + 1] = f.deadChildren;
  forcedIn_[depth + 1] = c.high & ~excludable;
  openChildren_[depth + 1] = openChildren;
  // A node the search killed but walks anyway, to measure what that saves, learns what the
  // walk below costs from here.
  const std::uint64_t probeFrom = work_;
  // The cover test (techniques/cover.cpp).
  if (CoverTestApplies(tuning_, height, s.kind == SearchOutcome::Open) &&
      Covered(c, f.deadChildren)) {
    return {Verdict::Dead, 0, {s.probe[0], s.probe[1]}, probeFrom};
  }
  return {Verdict::Descend, excludable, {s.probe[0], s.probe[1]}, probeFrom};
}

inline FilterResult TreeWalker::FilterList(const Child& c, const NodeShape& shape,
                                           bool killerTests) {
  const std::uint32_t depth = c.depth;
  Reserve(depth + 1, sizes_[depth]);
  Source& source = source_[depth];
  std::uint32_t* in = lists_[depth].data();
  const std::uint32_t n = source.size;
  std::uint32_t* out = lists_[depth + 1].data();
  work_ += n;
  FilterResult f;
  if (SplitsList(tuning_, *kernel_, depth, source.later, n)) {
    // From here on the later children read only the front.
    f = kernel_->splitFilter(in, n, shape, out, killerTests, LaterChildren(shape, source.later),
                             source.size);
    source.shorter = true;
    entered_[depth].splitAt = HighestPosition(c.prefix);
  } else {
    f = (killerTests ? kernel_->filter : kernel_->keepFilter)(in, n, shape, out);
  }
  // Neighbouring nodes are alike: the word that killed this one goes first next time.
  if (f.killer != NoKiller) std::swap(in[0], in[f.killer]);
  return f;
}

inline std::uint32_t TreeWalker::TestedDead(const Child& c, std::uint32_t deadChildren) const {
  const std::uint32_t dead = deadChildren & c.high;
  // A node that the walk's range cuts is judged by the walk on each side of the cut. After
  // the cut, only the leaves that leave out every free position below its first child's
  // matter to the tests; before it, the search would mostly find the node open by the
  // leaves past the cut, and is left to the walk after.
  return c.onBegin && cutBefore_ ? dead | (c.high & PositionsBelow(begin_[c.depth + 1])) : dead;
}

bool TreeWalker::Settle(std::uint32_t listDepth, std::uint32_t prefix, std::uint32_t open,
                        bool onBegin, bool onEnd) {
  const std::uint32_t w = shape_.w;
  if (onBegin) open &= ~PositionsBelow(begin_[w - 1]);
  if (onEnd) open &= PositionsBelow(end_[w - 1]);
  if (open == 0) return true;
  work_ += source_[listDepth].size;
  open = kernel_->openPositions(lists_[listDepth].data(), source_[listDepth].size, prefix, shape_.d,
                                open);
  const std::uint32_t since = TableCount();
  for (; open != 0; open = WithoutLowest(open)) {
    const std::uint32_t leaf = prefix | LowestBit(open);
    if (NearNewWords(leaf, since) || Excluded(leaf)) continue;
    if (!Emit(leaf, listDepth)) return false;
    // Its leaves lie at distance 2 from one another: above that, the first accepted one
    // rejects the others.
    if (out_->table != nullptr && shape_.d > 2) return true;
  }
  return true;
}

bool TreeWalker::LeaveOneOut(std::uint32_t depth, std::uint32_t all, std::uint32_t open) {
  const std::uint32_t* list = lists_[depth + 1].data();
  const std::uint32_t size = sizes_[depth + 1];
  const std::uint32_t since = TableCount();
  // Leaving out a higher position gives a leaf that comes earlier.
  for (; open != 0; open &= ~HighestBit(open)) {
    const std::uint32_t leaf = all & ~HighestBit(open);
    // The kernel's word on what may be left out is trusted for speed, not for the result.
    work_ += size;
    if (kernel_->anyCloser(list, size, leaf, shape_.d) || NearNewWords(leaf, since) ||
          Excluded(leaf))
        continue;
    if (!Emit(leaf, depth)) return false;
    // Its leaves lie at distance 2 from one another: above that, the first accepted one
    // rejects the others.
    if (out_->table != nullptr && shape_.d > 2) return true;
  }
  return true;
}

bool TreeWalker::LeaveTwoOut(std::uint32_t depth, std::uint32_t prefix, std::uint32_t high,
                             std::uint32_t excludable) {
  const std::uint32_t* list = lists_[depth + 1].data();
  const std::uint32_t size = sizes_[depth + 1];
  // A leaf leaves out two positions a < b of `excludable` (the words that demand two hold
  // both); each word that demands one must hold a or b. partner[a]: the positions that every
  // such word without a holds.
  const std::int32_t r = static_cast<std::int32_t>(BitCount(high)) - 2;
  const std::int32_t d = static_cast<std::int32_t>(shape_.d);
  std::uint32_t partner[32];
  work_ += size;
  for (const std::int32_t e : PositionsOf(excludable)) partner[e] = excludable;
  for (std::uint32_t i = 0; i < size; ++i) {
    const std::uint32_t y = list[i];
    const std::int32_t h = BitCount(y & high);
    // The leaf takes h - |E & y| positions of y and is rejected when it takes t of them.
    const std::int32_t t = ((BitCount(y ^ prefix) + r - d) >> 1) + 1;
    if (h - t + 1 != 1) continue;
    for (const std::int32_t e : PositionsOf(excludable & ~y)) partner[e] &= y;
  }
  const std::uint32_t since = TableCount();
  // The leaf that leaves out higher positions comes first.
  const std::uint32_t all = prefix | high;
  for (std::uint32_t a = excludable; a != 0;) {
    const std::int32_t lowA = HighestPosition(a);
    a &= ~(1u << lowA);
    for (std::uint32_t b = partner[lowA] & ~((2u << lowA) - 1u); b != 0;) {
      const std::int32_t lowB = HighestPosition(b);
      b &= ~(1u << lowB);
      const std::uint32_t leaf = all & ~(1u << lowA) & ~(1u << lowB);
      work_ += size;
      if (kernel_->anyCloser(list, size, leaf, shape_.d) || NearNewWords(leaf, since) ||
          Excluded(leaf))
        continue;
      if (!Emit(leaf, depth)) return false;
      // Its leaves lie at distance 2 or 4 from one another: above that, the first accepted
      // one rejects the others.
      if (out_->table != nullptr && shape_.d > 4) return true;
    }
  }
  return true;
}

bool TreeWalker::HandOutListed(std::uint32_t depth) {
  const std::uint32_t since = TableCount();
  for (std::uint32_t k = 0; k < listedCount_; ++k) {
    if (NearNewWords(listed_[k], since) || Excluded(listed_[k])) continue;
    if (!Emit(listed_[k], depth)) return false;
  }
  return true;
}

bool TreeWalker::SingleLeaf(std::uint32_t depth, std::uint32_t leaf) {
  std::uint32_t* list = lists_[depth].data();
  const std::uint32_t size = source_[depth].size;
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
  return Excluded(leaf) || Emit(leaf, depth);
}

std::uint32_t TreeWalker::TableCount() const {
  return out_->table != nullptr ? out_->table->count : seen_;
}

void TreeWalker::TakeInPublished(std::uint32_t depth, std::uint32_t through) {
  if (out_->published == nullptr) return;
  const std::uint32_t now = out_->published->load(std::memory_order_acquire);
  if (now == seen_) return;
  // Each list keeps those its node's filter would: where most candidates are accepted, the
  // words of the other threads would otherwise fill every list.
  const std::uint32_t* in = words_ + seen_;
  std::uint32_t count = now - seen_;
  std::uint32_t ends[32];
  for (std::uint32_t j = 0; j <= through; ++j) {
    ends[j] = sizes_[j];
    count = PushKept(j, in, count);
    in = lists_[j].data() + ends[j];
  }
  // The child about to be judged reads them too; above, they reach the source after the
  // current child, as the words accepted during it do. Only now: the front may grow over
  // the words the next list was filtered from.
  for (std::uint32_t j = depth; j <= through; ++j) {
    AppendToSource(j, ends[j]);
    entered_[j].seen = now;
  }
  seen_ = now;
}

bool TreeWalker::NearNewWords(std::uint32_t leaf, std::uint32_t since) const {
  const CodeTable* table = out_->table;
  if (table == nullptr) return false;
  for (std::uint32_t i = since; i < table->count; ++i) {
    if (static_cast<std::uint32_t>(BitCount(table->words[i] ^ leaf)) < shape_.d) return true;
  }
  return false;
}

bool TreeWalker::Emit(std::uint32_t x, std::uint32_t listDepth) {
  WalkOutput& out = *out_;
  if (out.table == nullptr) {
    if (out.count == out.capacity) {
      out.full = true;
      out.resume = x;
      return false;
    }
    if (out.seenBy != nullptr) out.seenBy[out.count] = seen_;
    out.survivors[out.count++] = x;
    return true;
  }
  AppendCodeWord(*out.table, x);
  for (std::uint32_t j = 0; j <= listDepth; ++j) Push(j, x);
  seen_ = out.table->count;
  return true;
}

void TreeWalker::Push(std::uint32_t depth, std::uint32_t word) {
  Reserve(depth, sizes_[depth] + 1);
  lists_[depth].data()[sizes_[depth]++] = word;
}

}  // namespace cdist
