// @brief The walk of one weight class as the tree of combinations, pruned by per-node word lists.
#pragma once

#include <cstdint>
#include <vector>

#include "search/codetable.h"
#include "search/kernels.h"

namespace cdist {

// One pass: the words of weight w in n bits, taken in combination order, at distance d.
struct PassShape {
  std::uint32_t n = 0;
  std::uint32_t w = 0;
  std::uint32_t d = 0;
  std::uint64_t total = 0;  // C(n, w) candidates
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
};

// A node of the tree fixes the lowest positions of its leaves, and its children place the next
// position in increasing order, so the leaves come in combination order. The node's list holds
// the words that may still come closer than d to one of its leaves: a word too close to every
// leaf kills the node, and one too far from all of them is dropped below. A word that rejects
// every leaf holding a position makes that position dead for the whole subtree, and a node
// whose leaves cannot find enough live positions is dead too; so is one whose leaves a few
// words reject together (the cover test).
//
// Seen the other way round, a leaf of a node is the node's free positions less a few it leaves
// out, and a word lets a leaf through only when the leaf leaves out enough positions inside the
// word. A word that demands as many as the leaves leave out names the only positions they may
// leave out; the rest are forced into every leaf. Where the leaves leave out only a few
// positions, an exact search over the positions to leave out decides whether any leaf is open,
// for a child and for all of a node's later children at once. Where they leave out more, the
// same search over the words that demand the most kills most nodes; it runs where it saves
// more work than it costs, as measured on the way. Where the filter's own tests (a killer, the
// tight words) hardly ever kill, they are left out. A child left with a single leaf
// is tested by that leaf alone, and the last position of a node is settled for all its leaves in
// one pass. Which words the list holds, and in which order, changes only how soon a leaf is
// rejected, never whether it is.
//
// Reused from pass to pass; its lists only grow, so a walk allocates nothing once they have
// reached their size.
class TreeWalker {
 public:
  // The list kernels may store a whole vector past the last word they keep.
  static constexpr std::uint32_t StoreSlack = 16;

  // Starts a pass with the words words[0, count) as the accepted ones.
  void Start(const PassShape& shape, const KernelOps& kernel, const std::uint32_t* words,
             std::uint32_t count);
  // Adds the words words[from, to) that were accepted since.
  void Extend(const std::uint32_t* words, std::uint32_t from, std::uint32_t to);
  std::uint32_t WordsSeen() const { return seen_; }

  // Walks the candidates of rank begin to end - 1. In accept mode the lists keep up with the
  // table, so the next range may follow without a new Start.
  void Walk(std::uint64_t begin, std::uint64_t end, WalkOutput& out);

 private:
  // `free`: the positions above the last one of prefix that leaves below may still take.
  void Node(std::uint32_t depth, std::uint32_t prefix, std::uint32_t free, bool onBegin,
            bool onEnd);
  // The leaves prefix | 1 << q for q in `open`, judged by the list of the node at listDepth.
  void Settle(std::uint32_t listDepth, std::uint32_t prefix, std::uint32_t open, bool onBegin,
              bool onEnd);
  // A child whose leaves take all its live positions has one leaf. False when the survivors
  // are full.
  bool SingleLeaf(std::uint32_t depth, std::uint32_t leaf);
  // Whether some leaf of prefix with `remaining` more positions from `rest` is open, judged
  // by the list of depth; uses the list of depth + 1 as room.
  bool RestOpen(std::uint32_t depth, std::uint32_t prefix, std::uint32_t rest,
                std::int32_t remaining);
  // The open leaves of a child that leaves out one position (all & ~(1 << e) for e in `open`)
  // or two (prefix | high less two positions of `excludable`), judged by the child's list,
  // handed to the output in order; false when the survivors are full.
  bool LeaveOneOut(std::uint32_t listDepth, const std::uint32_t* list, std::uint32_t size,
                   std::uint32_t all, std::uint32_t open);
  bool LeaveTwoOut(std::uint32_t listDepth, const std::uint32_t* list, std::uint32_t size,
                   std::uint32_t prefix, std::uint32_t high, std::uint32_t excludable);
  // Hands a leaf no word rejects to the output; false when the survivors are full.
  bool Emit(std::uint32_t x, std::uint32_t listDepth);
  // Whether a few words of the new node's list together reject all its leaves.
  bool Covered(std::uint32_t depth, std::uint32_t prefix, std::uint32_t alive);
  // The exact test of a node whose list is the first `size` words of the list at depth.
  LeftOutVerdict LeftOut(std::uint32_t depth, std::uint32_t size, const NodeShape& shape,
                         std::uint32_t dead, std::uint32_t excludable,
                         const LeftOutLimits& limits);
  // Whether the search over the most demanding words runs at nodes leaving out this many:
  // where it pays, and now and then where it does not, to see whether that has changed.
  enum class SearchUse { Off, On, Sample };
  SearchUse SearchUseAt(std::int32_t leftOut);
  void Reserve(std::uint32_t depth, std::uint32_t size) {
    if (lists_[depth].size() < size + StoreSlack) Grow(depth, size);
  }
  void Grow(std::uint32_t depth, std::uint32_t size);
  void Push(std::uint32_t depth, std::uint32_t word);

  PassShape shape_;
  const KernelOps* kernel_ = nullptr;
  std::uint32_t wordMask_ = 0;
  bool rootKilled_ = false;
  std::uint32_t seen_ = 0;
  std::vector<std::uint32_t> lists_[32];
  std::uint32_t sizes_[32] = {};
  std::uint32_t deadPositions_[32] = {};
  std::uint32_t forcedIn_[32] = {};
  // Whether the filter of a child that leaves out this many positions runs its own tests.
  bool FullFilter(std::int32_t leftOut);
  // How often the cover test was tried and how often it killed, by left-out positions.
  std::uint32_t coverTries_[33] = {};
  std::uint32_t coverKills_[33] = {};
  // The same for the filter's own tests.
  std::uint32_t filterTries_[33] = {};
  std::uint32_t filterKills_[33] = {};
  std::uint32_t filterSkips_[33] = {};
  // The work of the walk, in words passed over, and by left-out positions what the search over
  // the most demanding words costs and saves: the work of its tests, and the work below a few
  // of the nodes it killed, walked anyway to see what it saves.
  std::uint64_t work_ = 0;
  struct SearchRecord {
    std::uint32_t tries = 0;
    std::uint32_t kills = 0;
    std::uint32_t skips = 0;
    std::uint32_t probes = 0;
    std::uint64_t cost = 0;
    std::uint64_t saved = 0;
  };
  SearchRecord search_[33] = {};
  // Room for the exact test beside the list it reads; grows with the lists.
  std::vector<std::uint32_t> scratch_;
  std::uint8_t begin_[32] = {};
  std::uint8_t end_[32] = {};
  WalkOutput* out_ = nullptr;
};

}  // namespace cdist
