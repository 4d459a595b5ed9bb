// @brief The CPU kernels of the fast search: the passes over word lists, one table per instruction set.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "search/greedy.h"
#include "search/kernelchoice.h"

namespace cdist {

// A node of the combination tree: `prefix` holds the positions fixed so far, `high` the positions
// still free above the last one (`freeCount` of them), of which `remaining` will be set in every
// leaf below.
struct NodeShape {
  std::uint32_t prefix = 0;
  std::uint32_t high = 0;
  std::int32_t remaining = 0;
  std::int32_t freeCount = 0;
  std::int32_t distance = 0;
};

inline constexpr std::uint32_t NoKiller = 0xFFFFFFFFu;
inline constexpr std::int32_t MaxExactLeftOut = 12;
inline constexpr std::uint32_t MaxExactWords = 256;
// What a test reads without the large word sets (WalkTuning::largeWordSets).
inline constexpr std::uint32_t SmallTestWords = 128;
// The most sets of left-out positions the exact test lists (LeftOutLimits::leafSets).
inline constexpr std::uint32_t MaxListedLeaves = 64;

// How far the exact test of a node may go: it looks at the maxWords (at most MaxExactWords)
// words that demand the most per open position, and gives up, calling the node open, after
// `budget` steps of its search.
struct LeftOutLimits {
  std::uint32_t maxWords = MaxExactWords;
  std::uint32_t budget = 0xFFFFFFFFu;  // per search: the node's, and each child's
  // Whether an open node gets the children test too (LeftOutVerdict::openChildren).
  bool children = false;
  // Where set, the search goes on past the first leaf it finds open and lists the sets of
  // positions, besides the dead ones, that every leaf open under the words it read leaves out,
  // each once (LeftOutVerdict::leafSets). Where they are more than leafCap (at most
  // MaxListedLeaves) or its leafBudget steps run out first (in place of `budget` for the
  // node's own search), it gives the verdict it would have without.
  std::uint32_t* leafSets = nullptr;
  std::uint32_t leafCap = 0;
  std::uint32_t leafBudget = 0xFFFFFFFFu;
};

struct LeftOutVerdict {
  bool open = true;
  std::uint32_t steps = 0;  // of the search, for the caller to weigh the test's cost
  // The children (prefix | 1 << q for q in high: the leaves whose lowest free position is q)
  // that may hold an open leaf; one outside it has none. All ones when not asked for.
  std::uint32_t openChildren = 0xFFFFFFFFu;
  // How many sets limits.leafSets holds; -1 when they were not listed.
  std::int32_t leafSets = -1;
};

// The room the exact test needs beside a list of n words.
inline constexpr std::uint32_t LeftOutScratch(std::uint32_t n) { return 3 * n + 48; }

struct FilterResult {
  std::uint32_t kept = 0;
  std::uint32_t killer = NoKiller;  // index of a word closer than D to every leaf of the node
  // Next positions q for which one word alone is closer than D to every leaf of the child
  // prefix | 1 << q: those children need no visit.
  std::uint32_t deadChildren = 0;
  // The AND of the words one position short of killing the node: a leaf leaves out
  // |high| - remaining free positions, and it must leave out all of them inside each such word.
  std::uint32_t excludable = 0xFFFFFFFFu;
};

// The list functions of one instruction set. Every one of them reads only in[0, n).
// t for a word y at a node: ((|y ^ prefix| + remaining - d) >> 1) + 1, with an arithmetic shift.
struct KernelOps {
  Kernel kind = Kernel::Scalar;
  const char* name = "";
  // Copies to out, in order, the words that may come closer than D to some leaf of the node
  // and drops the rest. Stops at the first word that is closer than D to every leaf and
  // returns its index as the killer (out is then meaningless). out needs n + 16 entries.
  // Also gives the dead children of the node (with remaining >= 2).
  FilterResult (*filter)(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                         std::uint32_t* out);
  // The same lists and dead children, for a node where a killer or a tight word is unlikely:
  // it may skip those tests (the killer is then never found, excludable stays all ones).
  FilterResult (*keepFilter)(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                             std::uint32_t* out);
  // The node has one free position left (prefix holds w - 1 positions): returns `open` without
  // the positions q whose leaf prefix | 1 << q lies closer than d to some word. Returns 0 early
  // once a word closes every position.
  std::uint32_t (*openPositions)(const std::uint32_t* in, std::uint32_t n, std::uint32_t prefix,
                                 std::uint32_t d, std::uint32_t open);
  // Whether every leaf of the node is rejected, judged by a few words together. A leaf takes
  // `remaining` of the free positions, and at most t - 1 of those a word holds, where t is the
  // number of shared positions that would bring it closer than d. So with some words chosen,
  // a leaf takes at most spent (their t - 1, summed) + |alive| (the free positions none of
  // them holds) positions. Adds at most `rounds` words, each the one with the best gain
  // |y & alive| - (t - 1), while that gain is positive.
  bool (*covered)(const std::uint32_t* in, std::uint32_t n, std::uint32_t prefix,
                  std::uint32_t alive, std::int32_t spent, std::int32_t remaining,
                  std::int32_t d, std::uint32_t rounds);
  // Whether some leaf of the node may be open, for a node whose leaves leave out at most
  // MaxExactLeftOut of its free positions (freeCount - remaining): among them every position
  // of `dead`, the others from `excludable`. A word that rejects some leaf demands that a
  // leaf leave out at least |y & high| - (t - 1) positions inside it. Exact when no more than
  // limits.maxWords words demand any and the search ends within its budget; otherwise "open"
  // may be wrong, "closed" never is. scratch: LeftOutScratch(n) words.
  LeftOutVerdict (*leftOutOpen)(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                                std::uint32_t dead, std::uint32_t excludable,
                                const LeftOutLimits& limits, std::uint32_t* scratch);
  // Whether some word lies closer than d to x; looks at the newest (highest index) words first.
  bool (*anyCloser)(const std::uint32_t* in, std::uint32_t n, std::uint32_t x, std::uint32_t d);
  // Adds one to counts[k] (33 entries) for each word of in at distance k from x, and returns
  // the smallest of those distances above 0, or PairDistanceNone when there is none.
  std::uint32_t (*pairDistances)(std::uint32_t x, const std::uint32_t* in, std::uint32_t n,
                                 std::uint32_t* counts);
  // The filter (the full one or the keep one) of a child, which in the same pass moves to the
  // front of `words`, in order, the words that the filter of `later` would keep (laterKept of
  // them), and drops the rest. `later` is a node of the child's parent: its prefix is the
  // child's less the child's last position, its free positions some of the child's. Where the
  // child's filter stops at a killer, the words it has not reached stay after those moved, and
  // `killer` is where that word is now.
  FilterResult (*splitFilter)(std::uint32_t* words, std::uint32_t n, const NodeShape& node,
                              std::uint32_t* out, bool full, const NodeShape& later,
                              std::uint32_t& laterKept) = nullptr;
};

inline constexpr std::uint32_t PairDistanceNone = 33;

// Auto gives the best kernel of this machine, chosen once by its CPU features. A kernel the CPU
// lacks falls back to the best one it has, so Avx512 on a machine without AVX-512 runs Avx2.
const KernelOps& KernelFor(Kernel kernel);

}  // namespace cdist
