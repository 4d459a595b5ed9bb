// @brief The walk of one weight class as the tree of combinations, pruned by per-node word lists.
//
// The walk's terms:
// - node: the candidates (its leaves) that share the lowest positions, its prefix. Its children
//   place the next position in increasing order, so the leaves come in combination order.
// - free positions (high): those above the prefix's last one that a leaf may still take; each
//   leaf takes `remaining` of them and leaves out the others. The number left out is the
//   node's height: a leaf is the free positions less a set of that many.
// - list: the accepted words that may still come closer than d to some leaf of the node; a
//   child's list is filtered from its parent's, or from the shorter one that an earlier
//   sibling's filter kept for the children after it. Its order only decides how soon a leaf
//   is rejected, never whether.
// - reject: a word rejects a leaf closer than d to it; a leaf no word rejects is open.
// - dead: a position is dead when one word rejects every leaf that takes it (it stays dead
//   below, as that word only comes closer); a node is dead when every leaf is rejected.
// - killer: one word that alone rejects every leaf of a node.
// - demand: how many of its own free positions a leaf must leave out to get past a word; a
//   word that demands nothing rejects no leaf. Its spare positions are its free ones less
//   its demand.
// - tight: a word that demands all that the leaves leave out; the positions outside it are
//   forced into every leaf, and only those inside every tight word are excludable.
// - cover: a few words that together reject every leaf, as counted by the cover test.
// - exact test: a search over the sets to leave out for one that gives every word its demand;
//   bounded (over the words that demand the most, with a step budget) above a height.
// - children test: which children of a node the exact test found open can still hold an
//   open leaf, decided from the same words; the others are not visited.
// - rest: a node's children from the current one on, tested together as one node.
// - listed leaves: where the bounded search finds few leaves open under the words it reads, it
//   lists them all; each is judged by the whole list, and the node needs no walk below it.
// - shape: of a node's search, the positions its leaves leave out besides the dead ones and
//   the number of those that may be; the gates of the bounded search and of its listing keep
//   their records by it.
//
// Which tests run where is set by WalkTuning (search/walktuning.h); none changes the words.
// Each pruning technique has its file under search/techniques/, and TreeWalker::JudgeList asks
// them in their order.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/codetable.h"
#include "search/kernels.h"
#include "search/progress.h"
#include "search/techniques/bounded.h"
#include "search/techniques/cover.h"
#include "search/techniques/gate.h"
#include "search/techniques/killer.h"
#include "search/walktuning.h"

namespace cdist {

// One pass: the words of weight w in n bits, taken in combination order, at distance d.
struct PassShape {
  std::uint32_t n = 0;
  std::uint32_t w = 0;
  std::uint32_t d = 0;
  std::uint64_t total = 0;  // C(n, w) candidates
  // Candidates never taken, ascending (CandidateFilter::excluded); none when null.
  const std::vector<std::uint32_t>* excluded = nullptr;
};

PassShape MakePassShape(std::uint32_t n, std::uint32_t w, std::uint32_t d);

// C(n, k) for n, k <= 32.
std::uint64_t Choose(std::uint32_t n, std::uint32_t k);

// The position of a candidate of weight w in combination order, and back. CombinationAt throws
// Exception for a rank at or past C(n, w).
std::uint64_t CombinationRank(std::uint32_t word, std::uint32_t n);
std::uint32_t CombinationAt(std::uint64_t rank, std::uint32_t n, std::uint32_t w);

// Where the leaves of a walk go. Accept mode (table set) appends every accepted candidate to the
// table; collect mode keeps, in order, the candidates that no listed word rejects, without
// accepting any, and stops when the buffer is full.
struct WalkOutput {
  CodeTable* table = nullptr;
  std::uint32_t* survivors = nullptr;
  std::uint32_t capacity = 0;
  std::uint32_t count = 0;
  bool full = false;
  std::uint32_t resume = 0;  // when full: the first survivor that did not fit
  // Collect mode, where set: for each survivor, the words of the table its judgement read,
  // every one before that count. A commit then needs to test it only against those after.
  std::uint32_t* seenBy = nullptr;
  // Accept mode: polled between a node's children whenever it is due, so that a pass needs
  // no slices for it. It may throw, and the table then ends at the last word accepted.
  const ProgressPoll* poll = nullptr;
  // Collect mode: how many words of the table the walker started from are final. The walk
  // takes in those added meanwhile as it goes, so that they prune the rest of its range.
  const std::atomic<std::uint32_t>* published = nullptr;
};

// What a walker's gates have learned of a pass: each technique's own record.
struct WalkRecord {
  KillerTest killer;
  CoverGates cover;
  BoundedSearchGates search;
};

// Reused from pass to pass; its lists only grow, so a walk allocates nothing once they have
// reached their size.
class TreeWalker {
 public:
  // The list kernels may store a whole vector past the last word they keep.
  static constexpr std::uint32_t StoreSlack = 16;

  // Starts a pass with the words words[0, count) as the accepted ones.
  void Start(const PassShape& shape, const KernelOps& kernel, const WalkTuning& tuning,
             const std::uint32_t* words, std::uint32_t count);
  // Adds the words words[from, to) that were accepted since.
  void Extend(const std::uint32_t* words, std::uint32_t from, std::uint32_t to);
  std::uint32_t WordsSeen() const { return seen_; }
  // The bytes its lists and the exact test's room take now.
  std::size_t Footprint() const;

  // What the gates have learned so far, for another walker of the same pass to go on from.
  const WalkRecord& Record() const { return record_; }
  void Adopt(const WalkRecord& record) { record_ = record; }

  // Walks the candidates of rank begin to end - 1. In accept mode the lists keep up with the
  // table, so the next range may follow without a new Start. A range at or after the last one
  // goes on from the nodes that both share, with their lists (in accept mode only where the
  // table has not grown meanwhile): at the top of a pass they hold most of the code, and
  // filtering them again for every slice of a parallel pass would cost more than the slice.
  void Walk(std::uint64_t begin, std::uint64_t end, WalkOutput& out);

 private:
  // A child of the node at `depth`: prefix | 1 << q, with the free positions `high` above q.
  struct Child {
    std::uint32_t depth;
    std::uint32_t prefix;
    std::uint32_t high;
    std::int32_t remaining;  // positions each of its leaves takes from high
    bool onBegin;
    bool onEnd;
    // How many free positions each of its leaves leaves out.
    std::int32_t Height() const { return BitCount(high) - remaining; }
  };
  // What the pruning step says of a child. Dead: no leaf is open. LastPosition, OneLeaf,
  // LeaveOneOut, LeaveTwoOut: its few leaves are handed out by that enumerator. Listed: the
  // search listed its open leaves (listed_). Descend: walk below it (its list is
  // lists_[depth + 1]); probe when a test killed it and the walk measures what that saves.
  struct Verdict {
    enum Kind {
      Dead,
      LastPosition,
      OneLeaf,
      LeaveOneOut,
      LeaveTwoOut,
      Listed,
      Descend
    } kind = Dead;
    std::uint32_t excludable = 0;
    // The search gates that get what the walk below costs: the height's, and the one that
    // decided (or none).
    AdaptiveGate* probe[2] = {};
    std::uint64_t probeFrom = 0;  // the walk's work when the probe began
  };

  // `free`: the positions above the last one of prefix that leaves below may still take.
  void Node(std::uint32_t depth, std::uint32_t prefix, std::uint32_t free, bool onBegin,
            bool onEnd);
  Verdict Judge(const Child& c);
  // The filter of the child's list and the tests that read it, in their order.
  Verdict JudgeList(const Child& c);

  // The pruning techniques (search/techniques/), as JudgeList and Node ask them.
  // The filter of the child's list into the child's, with the killer and tight-word tests
  // where killerTests (killer.h), split for the later children where it pays (split.h).
  FilterResult FilterList(const Child& c, const NodeShape& shape, bool killerTests);
  // The dead positions as the tests take them: where the walk's range cuts the child, also
  // those before the cut.
  std::uint32_t TestedDead(const Child& c, std::uint32_t deadChildren) const;
  // The exact test of a child with its children test, over the first `size` words of its list
  // (exact.cpp).
  LeftOutVerdict ExactTestOfChild(const Child& c, const NodeShape& shape, std::uint32_t size,
                                  std::uint32_t dead, std::uint32_t excludable);
  // The bounded search of a child above the exact test's height, where its gates say so, over
  // the first `size` words of its list: not run, its node dead, its open leaves listed
  // (listed_), open (with the children that may hold an open leaf), or killed but to be walked
  // anyway (probe: the gates that get what the walk below costs) (bounded.cpp).
  struct SearchOutcome {
    enum Kind { NotRun, Dead, Listed, Open, Probed } kind = NotRun;
    std::uint32_t openChildren = 0xFFFFFFFFu;
    AdaptiveGate* probe[2] = {};
  };
  SearchOutcome BoundedSearch(const Child& c, const NodeShape& shape, std::uint32_t size,
                              std::uint32_t dead, std::uint32_t excludable);
  // Keeps in listed_, in order, the leaves of the child that leave out `dead` and one of the
  // sets and that no word of its list rejects; false when there is none (bounded.cpp).
  bool ListOpen(const Child& c, const std::uint32_t* sets, std::int32_t count, std::uint32_t dead);
  // Whether a few words of the child's list together reject all its leaves, where the test's
  // gate runs it (cover.cpp).
  bool Covered(const Child& c, std::uint32_t deadChildren);
  // Whether some leaf of prefix with `remaining` more positions from `rest` is open, judged
  // by the list of depth; uses the list of depth + 1 as room (rest.cpp).
  bool RestOpen(std::uint32_t depth, std::uint32_t prefix, std::uint32_t rest,
                std::int32_t remaining);
  // The exact test of a node whose list is the first `size` words of the list at depth, and
  // its work (exact.cpp).
  LeftOutVerdict ExactTest(std::uint32_t depth, std::uint32_t size, const NodeShape& shape,
                           std::uint32_t dead, std::uint32_t excludable,
                           const LeftOutLimits& limits);

  // The leaf enumerators: each hands out, in order, the open leaves of its child and knows
  // when the first accepted one rejects all the others. False when the survivors are full.
  // The leaves prefix | 1 << q for q in `open`, judged by the list of the node at listDepth.
  bool Settle(std::uint32_t listDepth, std::uint32_t prefix, std::uint32_t open, bool onBegin,
              bool onEnd);
  // A child whose leaves take all its live positions has one leaf.
  bool SingleLeaf(std::uint32_t depth, std::uint32_t leaf);
  // The open leaves the search listed (listed_), in order.
  bool HandOutListed(std::uint32_t depth);
  // Leaves that leave out one position (all & ~(1 << e) for e in `open`) or two (prefix |
  // high less two positions of `excludable`), judged by the child's list lists_[depth + 1].
  bool LeaveOneOut(std::uint32_t depth, std::uint32_t all, std::uint32_t open);
  bool LeaveTwoOut(std::uint32_t depth, std::uint32_t prefix, std::uint32_t high,
                   std::uint32_t excludable);
  // Whether a leaf of an enumerator that has accepted words since the table held `since`
  // lies closer than d to one of them.
  bool NearNewWords(std::uint32_t leaf, std::uint32_t since) const;
  // In collect mode, adds the words published since to the lists of the nodes at `through`
  // and above, as an accepted word is added in accept mode: those past depth are the nodes
  // of the last walk below the child about to be judged, which it goes on from.
  void TakeInPublished(std::uint32_t depth, std::uint32_t through);
  // Hands a leaf no word rejects to the output; false when the survivors are full.
  bool Emit(std::uint32_t x, std::uint32_t listDepth);
  // A leaf the pass must never take: the enumerators pass it over before Emit, so that what
  // they know of the first accepted leaf holds only for a leaf really accepted.
  bool Excluded(std::uint32_t x) const {
    return shape_.excluded != nullptr &&
           std::binary_search(shape_.excluded->begin(), shape_.excluded->end(), x);
  }
  // The words the lists have taken in: the table's count in accept mode.
  std::uint32_t TableCount() const;
  // How many nodes of the last walk's path the walk that begins at begin_ can go on from,
  // with their lists brought up to the words seen now; 0 when only the root.
  std::uint32_t ResumableDepth();
  // Puts the words of the list at depth from `end` on, added since, into what its children
  // are judged from: after a child, the words accepted or taken in meanwhile; where the
  // source is the front of the list, they go after it.
  void AppendToSource(std::uint32_t depth, std::uint32_t end);
  // Adds to the list at depth the words its node's filter keeps; returns how many.
  std::uint32_t PushKept(std::uint32_t depth, const std::uint32_t* words, std::uint32_t count);

  void Reserve(std::uint32_t depth, std::uint32_t size) {
    lists_[depth].Reserve(size + StoreSlack, sizes_[depth]);
  }
  void Push(std::uint32_t depth, std::uint32_t word);

  PassShape shape_;
  const KernelOps* kernel_ = nullptr;
  WalkTuning tuning_;
  std::uint32_t wordMask_ = 0;
  // The most words the exact test reads, and the bounded search (no more than searchWords).
  std::uint32_t testWords_ = 0;
  bool rootKilled_ = false;
  // The walk's range starts after the pass's first candidate.
  bool cutBefore_ = false;
  std::uint32_t seen_ = 0;
  // The words seen_ counts: the table's, which only grow at the end.
  const std::uint32_t* words_ = nullptr;
  // Room for a list or the exact test, left unwritten when made: of a large one the system
  // only provides the pages that the walk comes to use.
  struct Buffer {
    std::unique_ptr<std::uint32_t[]> words;
    std::size_t capacity = 0;
    std::uint32_t* data() const { return words.get(); }
    // At least `size` words, the first `keep` of them kept.
    void Reserve(std::size_t size, std::size_t keep) {
      if (capacity < size) Grow(size, keep);
    }
    void Grow(std::size_t size, std::size_t keep);
  };
  Buffer lists_[32];
  std::uint32_t sizes_[32] = {};
  // What the children of the node at a depth are judged from: its list, or the front of it,
  // where the filter of an earlier child (in the same pass over the words) has moved the
  // words its later children may still need.
  struct Source {
    std::uint32_t size = 0;
    std::uint32_t later = 0;  // the children after the one being judged
    bool shorter = false;     // the front only: what lies behind it is stale
  };
  Source source_[32];
  std::uint32_t deadPositions_[32] = {};
  std::uint32_t forcedIn_[32] = {};
  // The children the node's exact test left open.
  std::uint32_t openChildren_[32] = {};
  // The leaves of the last node whose search listed them, and how many.
  std::uint32_t listed_[MaxListedLeaves] = {};
  std::uint32_t listedCount_ = 0;
  WalkRecord record_;
  // The work of the walk, in words passed over.
  std::uint64_t work_ = 0;
  // Room for the exact test beside the list it reads; grows with the lists.
  Buffer scratch_;
  std::uint8_t begin_[32] = {};
  std::uint8_t end_[32] = {};
  WalkOutput* out_ = nullptr;
  // The node last entered at each depth, while its list and state are still its own: a
  // later child's turn at the depth above ends that.
  struct Entered {
    bool valid = false;
    std::uint32_t prefix = 0;
    std::uint32_t free = 0;
    std::uint32_t seen = 0;  // the words before this count are in its list and its source
    std::int32_t splitAt = -1;  // the child whose filter last moved the front of its source
    std::int32_t lastChild = -1;
    bool lastChildDead = false;
  };
  Entered entered_[32];
  // The last walk ended whole, at resumeFrom_.
  bool resumable_ = false;
  std::uint64_t resumeFrom_ = 0;
  // Of the current walk: the nodes of its first path at depths 1 to resumeDepth_ are those
  // of the last walk, and at resumeDepth_ its first child is known dead.
  std::uint32_t resumeDepth_ = 0;
  bool skipFirst_ = false;
};

}  // namespace cdist
