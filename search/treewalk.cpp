// @brief The walk of one weight class as the tree of combinations, pruned by per-node word lists.
#include "search/treewalk.h"

#include <algorithm>
#include <bit>
#include <utility>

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

// The list kernels may store a whole vector past the last word they keep.
constexpr std::uint32_t StoreSlack = 16;

// Positions lo..hi as a mask; lo <= 31.
std::uint32_t RangeMask(std::int32_t lo, std::int32_t hi) {
  if (hi < lo) return 0;
  const std::uint32_t upTo = hi >= 31 ? 0xFFFFFFFFu : (1u << (hi + 1)) - 1u;
  return upTo & ~((1u << lo) - 1u);
}

// The positions above q that an n-bit word has.
std::uint32_t PositionsAbove(std::uint32_t q, std::uint32_t wordMask) {
  return wordMask & ~((2u << q) - 1u);
}

void Positions(std::uint32_t word, std::uint8_t* positions) {
  for (std::uint32_t j = 0; word != 0; ++j, word &= word - 1) {
    positions[j] = static_cast<std::uint8_t>(std::countr_zero(word));
  }
}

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
  deadChildren_[0] = 0;
  seen_ = 0;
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
    deadChildren_[0] |= f.deadChildren;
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
    Settle(0, 0, -1, true, bounded);
  } else {
    Node(0, 0, -1, true, bounded);
  }
  out_ = nullptr;
}

void TreeWalker::Node(std::uint32_t depth, std::uint32_t prefix, std::int32_t last, bool onBegin,
                      bool onEnd) {
  const std::uint32_t n = shape_.n;
  const std::uint32_t w = shape_.w;
  const std::int32_t lo = onBegin ? begin_[depth] : last + 1;
  const std::int32_t hi = onEnd ? end_[depth] : static_cast<std::int32_t>(n - w + depth);
  for (std::uint32_t children = RangeMask(lo, hi) & ~deadChildren_[depth]; children != 0;
       children &= children - 1) {
    const std::int32_t q = std::countr_zero(children);
    const bool childOnBegin = onBegin && q == lo;
    const bool childOnEnd = onEnd && q == hi;
    const std::uint32_t child = prefix | 1u << q;
    if (depth + 2 == w) {
      Settle(depth, child, q, childOnBegin, childOnEnd);
    } else {
      const std::uint32_t uq = static_cast<std::uint32_t>(q);
      const NodeShape shape{child, PositionsAbove(uq, wordMask_),
                            static_cast<std::int32_t>(w - depth - 1),
                            static_cast<std::int32_t>(n - 1 - uq),
                            static_cast<std::int32_t>(shape_.d)};
      Reserve(depth + 1, sizes_[depth]);
      const FilterResult f =
          kernel_->filter(lists_[depth].data(), sizes_[depth], shape, lists_[depth + 1].data());
      if (f.killer != NoKiller) {
        // Neighbouring nodes are alike: the word that killed this one goes first next time.
        std::swap(lists_[depth][0], lists_[depth][f.killer]);
        continue;
      }
      sizes_[depth + 1] = f.kept;
      deadChildren_[depth + 1] = f.deadChildren;
      Node(depth + 1, child, q, childOnBegin, childOnEnd);
    }
    if (out_->full) return;
  }
}

void TreeWalker::Settle(std::uint32_t listDepth, std::uint32_t prefix, std::int32_t last,
                        bool onBegin, bool onEnd) {
  const std::uint32_t w = shape_.w;
  const std::int32_t lo = onBegin ? begin_[w - 1] : last + 1;
  const std::int32_t hi = onEnd ? end_[w - 1] - 1 : static_cast<std::int32_t>(shape_.n) - 1;
  std::uint32_t open = RangeMask(lo, hi);
  if (open == 0) return;
  open = kernel_->openPositions(lists_[listDepth].data(), sizes_[listDepth], prefix, shape_.d,
                                open);
  WalkOutput& out = *out_;
  while (open != 0) {
    const std::uint32_t x = prefix | (open & (0u - open));
    if (out.table == nullptr) {
      if (out.count == out.capacity) {
        out.full = true;
        out.resume = x;
        return;
      }
      out.survivors[out.count++] = x;
    } else {
      AppendCodeWord(*out.table, x);
      for (std::uint32_t j = 0; j <= listDepth; ++j) Push(j, x);
      // Two leaves of one node lie at distance 2: above that, the first open one is the only.
      if (shape_.d > 2) return;
    }
    open &= open - 1;
  }
}

void TreeWalker::Reserve(std::uint32_t depth, std::uint32_t size) {
  std::vector<std::uint32_t>& list = lists_[depth];
  if (list.size() < size + StoreSlack) list.resize(std::max<std::size_t>(2 * list.size(), size + StoreSlack));
}

void TreeWalker::Push(std::uint32_t depth, std::uint32_t word) {
  Reserve(depth, sizes_[depth] + 1);
  lists_[depth][sizes_[depth]++] = word;
}

}  // namespace cdist
