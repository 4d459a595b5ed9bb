// @brief Each CPU kernel's list passes against their definitions, word by word, on lists of
// every length around the vector widths; the cover test and the exact test of small nodes
// against their leaves, visited one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "search/kernels.h"
#include "searchtestutil.h"

namespace cdist {
namespace {

using testing::KernelLabel;
using testing::MachineKernels;

struct ListCase {
  std::vector<std::uint32_t> words;
  std::uint32_t prefix;
  std::uint32_t high;
  std::int32_t remaining;
  std::int32_t distance;
};

// Words near the prefix, so that every outcome of the tests (kill, keep, drop) comes up.
ListCase RandomCase(std::mt19937& random, std::uint32_t length) {
  const std::uint32_t n = 8 + random() % 25;
  const std::uint32_t mask = n == 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
  const std::uint32_t last = random() % (n - 1);
  const std::uint32_t low = (2u << last) - 1u;
  ListCase c;
  c.prefix = (random() & low & ~(1u << last) & mask) | 1u << last;
  c.high = random() & mask & ~low;
  const std::int32_t free = std::popcount(c.high);
  c.remaining = free == 0 ? 0 : static_cast<std::int32_t>(random() % (free + 1));
  c.distance = 1 + static_cast<std::int32_t>(random() % 12);
  for (std::uint32_t i = 0; i < length; ++i) {
    std::uint32_t y = c.prefix;
    for (std::uint32_t flips = random() % 10; flips > 0; --flips) y ^= 1u << (random() % n);
    c.words.push_back(y & mask);
  }
  return c;
}

// The filter word by word, as KernelOps::filter defines it: every kernel, the portable one
// too, shares one algorithm over its lanes, so it is checked against this instead.
struct PlainFilter {
  FilterResult result;
  std::vector<std::uint32_t> kept;
};

PlainFilter FilterWordByWord(const std::uint32_t* words, std::uint32_t n, const NodeShape& node) {
  PlainFilter plain;
  const std::int32_t r = node.remaining;
  const std::int32_t d = node.distance;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t y = words[i];
    const std::int32_t dist = std::popcount(y ^ node.prefix);
    const std::int32_t h = std::popcount(y & node.high);
    const std::int32_t spare = h + r - node.freeCount;
    const std::int32_t farthest = dist + r - 2 * std::max(0, spare);
    if (farthest < d) return {{0, i, 0}, {}};
    if (farthest < d + 2 && spare >= 0) plain.result.excludable &= y;
    if (dist + r - 2 * std::min(h, r) < d) plain.kept.push_back(y);
    if (dist + r - 2 < d) plain.result.deadChildren |= y;
  }
  plain.result.kept = static_cast<std::uint32_t>(plain.kept.size());
  return plain;
}

std::uint32_t OpenPositionsWordByWord(const std::vector<std::uint32_t>& words,
                                      std::uint32_t prefix, std::int32_t d, std::uint32_t open) {
  for (const std::uint32_t y : words) {
    const std::int32_t dist = std::popcount(y ^ prefix);
    if (dist + 1 < d) return 0;
    if (dist <= d) open &= ~y;
  }
  return open;
}

class KernelTest : public ::testing::TestWithParam<Kernel> {};

TEST_P(KernelTest, ListPassesMatchTheirDefinitions) {
  const KernelOps& kernel = KernelFor(GetParam());
  std::mt19937 random(20240605);
  for (std::uint32_t length = 0; length <= 70; ++length) {
    for (int round = 0; round < 40; ++round) {
      const ListCase c = RandomCase(random, length);
      const NodeShape node{c.prefix, c.high, c.remaining, std::popcount(c.high), c.distance};
      const PlainFilter e = FilterWordByWord(c.words.data(), length, node);
      std::vector<std::uint32_t> actual(length + 16);
      const FilterResult a = kernel.filter(c.words.data(), length, node, actual.data());
      ASSERT_EQ(e.result.killer, a.killer) << "length " << length;
      if (e.result.killer == NoKiller) {
        ASSERT_EQ(e.result.kept, a.kept) << "length " << length;
        ASSERT_EQ(e.result.deadChildren, a.deadChildren) << "length " << length;
        ASSERT_EQ(e.result.excludable, a.excludable) << "length " << length;
        for (std::uint32_t i = 0; i < a.kept; ++i) ASSERT_EQ(e.kept[i], actual[i]);
        // Without its own tests the filter keeps the same words and finds the same dead
        // children.
        const FilterResult k = kernel.keepFilter(c.words.data(), length, node, actual.data());
        ASSERT_EQ(e.result.kept, k.kept) << "length " << length;
        ASSERT_EQ(e.result.deadChildren, k.deadChildren) << "length " << length;
        for (std::uint32_t i = 0; i < k.kept; ++i) ASSERT_EQ(e.kept[i], actual[i]);
      }
      const std::uint32_t d = static_cast<std::uint32_t>(c.distance);
      ASSERT_EQ(OpenPositionsWordByWord(c.words, c.prefix, c.distance, c.high),
                kernel.openPositions(c.words.data(), length, c.prefix, d, c.high))
          << "length " << length;
      const std::uint32_t x = c.prefix | (c.high & (0u - c.high));
      bool closer = false;
      for (const std::uint32_t y : c.words) {
        closer = closer || static_cast<std::uint32_t>(std::popcount(y ^ x)) < d;
      }
      ASSERT_EQ(closer, kernel.anyCloser(c.words.data(), length, x, d)) << "length " << length;
    }
  }
}

// The split filter gives the child's filter, full or not, and moves to the front the list of a
// node of the child's parent (the later children's) as that node's own filter keeps it; after
// a killer, at least those words, in order, with the killer where it says.
TEST_P(KernelTest, SplitFilterAlsoKeepsTheLaterChildrensWords) {
  const KernelOps& kernel = KernelFor(GetParam());
  std::mt19937 random(20261222);
  for (std::uint32_t length = 0; length <= 70; ++length) {
    for (int round = 0; round < 40; ++round) {
      const ListCase c = RandomCase(random, length);
      const NodeShape child{c.prefix, c.high, c.remaining, std::popcount(c.high), c.distance};
      // Its later siblings' positions: the child's free ones from some point on.
      const std::uint32_t from = random() % 33;
      const std::uint32_t laterHigh = from >= 32 ? 0 : c.high & ~((1u << from) - 1u);
      // Each later child takes its own position and as many as this one's leaves after it.
      if (std::popcount(laterHigh) < c.remaining + 1) continue;
      const std::uint32_t parent = c.prefix & ~(0x80000000u >> std::countl_zero(c.prefix));
      const NodeShape later{parent, laterHigh, c.remaining + 1, std::popcount(laterHigh),
                            c.distance};
      // What the later node keeps, judged word by word: a word that kills it would be kept
      // too.
      std::vector<std::uint32_t> expectedLater;
      for (const std::uint32_t y : c.words) {
        const PlainFilter alone = FilterWordByWord(&y, 1, later);
        if (alone.result.killer != NoKiller || alone.result.kept == 1) expectedLater.push_back(y);
      }
      std::vector<std::uint32_t> expected(length + 16), actual(length + 16);
      for (const bool full : {true, false}) {
        const FilterResult e = (full ? kernel.filter : kernel.keepFilter)(c.words.data(), length,
                                                                          child, expected.data());
        std::vector<std::uint32_t> words = c.words;
        words.resize(length + 16);
        std::uint32_t laterKept = 0;
        const FilterResult a =
            kernel.splitFilter(words.data(), length, child, actual.data(), full, later, laterKept);
        ASSERT_EQ(e.killer == NoKiller, a.killer == NoKiller) << "length " << length;
        ASSERT_LE(laterKept, length);
        if (e.killer != NoKiller) {
          ASSERT_EQ(c.words[e.killer], words[a.killer]) << "length " << length;
          std::uint32_t at = 0;
          for (std::uint32_t i = 0; i < laterKept && at < expectedLater.size(); ++i) {
            at += words[i] == expectedLater[at] ? 1u : 0u;
          }
          ASSERT_EQ(expectedLater.size(), at) << "length " << length;
          continue;
        }
        ASSERT_EQ(e.kept, a.kept) << "length " << length;
        ASSERT_EQ(e.deadChildren, a.deadChildren) << "length " << length;
        ASSERT_EQ(e.excludable, a.excludable) << "length " << length;
        for (std::uint32_t i = 0; i < e.kept; ++i) ASSERT_EQ(expected[i], actual[i]);
        ASSERT_EQ(expectedLater.size(), laterKept) << "length " << length;
        for (std::uint32_t i = 0; i < laterKept; ++i) ASSERT_EQ(expectedLater[i], words[i]);
      }
    }
  }
}

// The leaves of a small node that no word rejects, found one by one.
std::vector<std::uint32_t> OpenLeaves(const ListCase& c) {
  std::vector<std::uint32_t> open;
  const std::uint32_t free = static_cast<std::uint32_t>(std::popcount(c.high));
  for (std::uint32_t pick = 0; pick < (1u << free); ++pick) {
    if (std::popcount(pick) != c.remaining) continue;
    std::uint32_t leaf = c.prefix;
    std::uint32_t bits = c.high;
    for (std::uint32_t k = 0; bits != 0; ++k, bits &= bits - 1) {
      if (pick & (1u << k)) leaf |= bits & (0u - bits);
    }
    bool rejected = false;
    for (const std::uint32_t y : c.words) {
      rejected = rejected || std::popcount(y ^ leaf) < c.distance;
    }
    if (!rejected) open.push_back(leaf);
  }
  return open;
}

// The children (lowest free positions) of the open leaves.
std::uint32_t ChildrenOf(const std::vector<std::uint32_t>& leaves, std::uint32_t high) {
  std::uint32_t children = 0;
  for (const std::uint32_t leaf : leaves) children |= (leaf & high) & (0u - (leaf & high));
  return children;
}

// The exact test of a node that leaves out few positions says "open" exactly when some leaf
// is, and names the children that hold one; what the filter learns about the node (dead and
// excludable positions) holds for every open leaf, and narrowing the test by it changes no
// answer.
TEST_P(KernelTest, ExactTestAgreesWithTheLeaves) {
  const KernelOps& kernel = KernelFor(GetParam());
  std::mt19937 random(777);
  std::vector<std::uint32_t> scratch(LeftOutScratch(MaxExactWords + 16));
  LeftOutLimits exact;
  exact.children = true;
  int someChildrenClosed = 0;
  int open = 0;
  int closed = 0;
  for (int round = 0; round < 6000; ++round) {
    const ListCase c = RandomCase(random, 1 + random() % MaxExactWords);
    const std::int32_t free = std::popcount(c.high);
    if (c.remaining < 1 || free > 14 || free - c.remaining > MaxExactLeftOut) continue;
    const std::vector<std::uint32_t> leaves = OpenLeaves(c);
    const bool expected = !leaves.empty();
    (expected ? open : closed) += 1;
    const NodeShape node{c.prefix, c.high, c.remaining, free, c.distance};
    const auto n = static_cast<std::uint32_t>(c.words.size());
    const LeftOutVerdict whole =
        kernel.leftOutOpen(c.words.data(), n, node, 0, c.high, exact, scratch.data());
    ASSERT_EQ(expected, whole.open) << "round " << round;
    if (expected) {
      ASSERT_EQ(whole.openChildren & c.high, ChildrenOf(leaves, c.high)) << "round " << round;
      someChildrenClosed += ChildrenOf(leaves, c.high) != c.high ? 1 : 0;
    }

    std::vector<std::uint32_t> kept(n + 16);
    const FilterResult f = kernel.filter(c.words.data(), n, node, kept.data());
    if (f.killer != NoKiller) {
      ASSERT_FALSE(expected) << "round " << round;
      continue;
    }
    const std::uint32_t dead = f.deadChildren & c.high;
    const std::uint32_t excludable = f.excludable & c.high;
    for (const std::uint32_t leaf : leaves) {
      ASSERT_EQ(leaf & dead, 0u) << "round " << round;
      ASSERT_EQ(c.high & ~leaf & ~excludable, 0u) << "round " << round;
    }
    const LeftOutVerdict narrowed =
        kernel.leftOutOpen(kept.data(), f.kept, node, dead, excludable, exact, scratch.data());
    ASSERT_EQ(expected, narrowed.open) << "round " << round;
    if (expected) {
      ASSERT_EQ(narrowed.openChildren & c.high, ChildrenOf(leaves, c.high))
          << "round " << round;
    }
  }
  // The cases must reach both answers, and open nodes with closed children.
  EXPECT_GT(open, 100);
  EXPECT_GT(closed, 100);
  EXPECT_GT(someChildrenClosed, 50);
}

// Held to fewer words or fewer steps, the test may call a closed node open but never an open
// one closed; with room for every word and step it stays exact, on lists longer than the
// words it looks at too.
TEST_P(KernelTest, LimitedExactTestNeverClosesAnOpenNode) {
  const KernelOps& kernel = KernelFor(GetParam());
  struct Limit {
    LeftOutLimits limits;
    bool exact;
  };
  const Limit cases[] = {
      {{MaxExactWords, 0xFFFFFFFFu}, true},
      {{3, 0xFFFFFFFFu}, false},
      {{12, 0xFFFFFFFFu}, false},
      {{MaxExactWords, 4}, false},
      {{MaxExactWords, 0}, false},
  };
  std::mt19937 random(4242);
  std::vector<std::uint32_t> scratch(LeftOutScratch(4 * MaxExactWords));
  int closedByLimited = 0;
  for (int round = 0; round < 3000; ++round) {
    const ListCase c = RandomCase(random, 1 + random() % (3 * MaxExactWords));
    const std::int32_t free = std::popcount(c.high);
    if (c.remaining < 1 || free > 14 || free - c.remaining > MaxExactLeftOut) continue;
    const bool expected = !OpenLeaves(c).empty();
    const NodeShape node{c.prefix, c.high, c.remaining, free, c.distance};
    const auto n = static_cast<std::uint32_t>(c.words.size());
    for (Limit limit : cases) {
      limit.limits.children = true;
      const LeftOutVerdict verdict =
          kernel.leftOutOpen(c.words.data(), n, node, 0, c.high, limit.limits, scratch.data());
      if (expected) {
        ASSERT_TRUE(verdict.open) << "round " << round;
        // Nor a child that holds an open leaf.
        const std::uint32_t children = ChildrenOf(OpenLeaves(c), c.high);
        ASSERT_EQ(verdict.openChildren & children, children) << "round " << round;
      }
      if (limit.exact && n <= MaxExactWords) {
        ASSERT_EQ(expected, verdict.open) << "round " << round;
      }
      if (!limit.exact && !verdict.open) ++closedByLimited;
    }
  }
  // The limited tests must still close nodes, or they test nothing.
  EXPECT_GT(closedByLimited, 100);
}

// Asked to list them, the test gives the sets of positions the open leaves leave out: those of
// every open leaf and no other where it reads every word, more where it reads fewer. Where
// they do not fit or its steps run out, it says what it says without the list.
TEST_P(KernelTest, ListedLeavesAreTheOpenOnes) {
  const KernelOps& kernel = KernelFor(GetParam());
  struct Limit {
    LeftOutLimits limits;
    std::uint32_t cap;
  };
  const Limit cases[] = {
      {{MaxExactWords, 0xFFFFFFFFu, true}, MaxListedLeaves},
      {{12, 0xFFFFFFFFu, true}, MaxListedLeaves},
      {{MaxExactWords, 0xFFFFFFFFu, true}, 2},
      {{MaxExactWords, 30, true}, MaxListedLeaves},
  };
  std::mt19937 random(2718);
  std::vector<std::uint32_t> scratch(LeftOutScratch(2 * MaxExactWords));
  int exactLists = 0;
  int openLists = 0;
  int notListed = 0;
  for (int round = 0; round < 4000; ++round) {
    const ListCase c = RandomCase(random, 1 + random() % (2 * MaxExactWords));
    const std::int32_t free = std::popcount(c.high);
    if (c.remaining < 1 || free > 14 || free - c.remaining > MaxExactLeftOut) continue;
    const std::vector<std::uint32_t> leaves = OpenLeaves(c);
    const NodeShape node{c.prefix, c.high, c.remaining, free, c.distance};
    const auto n = static_cast<std::uint32_t>(c.words.size());
    for (Limit limit : cases) {
      std::uint32_t sets[MaxListedLeaves];
      const LeftOutVerdict plain =
          kernel.leftOutOpen(c.words.data(), n, node, 0, c.high, limit.limits, scratch.data());
      limit.limits.leafSets = sets;
      limit.limits.leafCap = limit.cap;
      limit.limits.leafBudget = limit.limits.budget;
      const LeftOutVerdict v =
          kernel.leftOutOpen(c.words.data(), n, node, 0, c.high, limit.limits, scratch.data());
      if (v.leafSets < 0) {
        ++notListed;
        ASSERT_EQ(plain.open, v.open) << "round " << round;
        if (!leaves.empty()) {
          ASSERT_TRUE(v.open) << "round " << round;
          const std::uint32_t children = ChildrenOf(leaves, c.high);
          ASSERT_EQ(v.openChildren & children, children) << "round " << round;
        }
        continue;
      }
      ASSERT_LE(static_cast<std::uint32_t>(v.leafSets), limit.cap) << "round " << round;
      ASSERT_EQ(v.open, v.leafSets > 0) << "round " << round;
      std::vector<std::uint32_t> listed;
      for (std::int32_t k = 0; k < v.leafSets; ++k) {
        ASSERT_EQ(sets[k] & ~c.high, 0u) << "round " << round;
        ASSERT_EQ(std::popcount(sets[k]), free - c.remaining) << "round " << round;
        listed.push_back(c.prefix | (c.high & ~sets[k]));
      }
      std::sort(listed.begin(), listed.end());
      ASSERT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end())
          << "round " << round;
      ASSERT_TRUE(std::includes(listed.begin(), listed.end(), leaves.begin(), leaves.end()))
          << "round " << round;
      // Without the large word sets the test reads at most SmallTestWords.
      if (n <= std::min(limit.limits.maxWords, SmallTestWords)) {
        ASSERT_EQ(leaves, listed) << "round " << round;
        ++exactLists;
      }
      openLists += v.leafSets > 0 ? 1 : 0;
    }
  }
  // Every way must come up: exact lists, open ones, and tests that did not list.
  EXPECT_GT(exactLists, 300);
  EXPECT_GT(openLists, 300);
  EXPECT_GT(notListed, 100);
}

// The exact test reads the same words in every kernel, whichever way it grades and keeps
// them: the same answer, the same steps and the same children, on lists shorter and longer
// than the words it reads. The cut among words of one grade may fall on the first word and
// just past a kernel's block of 32.
TEST_P(KernelTest, ExactTestMatchesThePortableKernel) {
  const KernelOps& scalar = KernelFor(Kernel::Scalar);
  const KernelOps& kernel = KernelFor(GetParam());
  const LeftOutLimits limits[] = {{MaxExactWords, 0xFFFFFFFFu, true},
                                  {12, 0xFFFFFFFFu, true},
                                  {1, 0xFFFFFFFFu, true},
                                  {33, 0xFFFFFFFFu, true},
                                  {MaxExactWords, 40, true}};
  std::mt19937 random(31337);
  std::vector<std::uint32_t> scratch(LeftOutScratch(4 * MaxExactWords));
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    const ListCase c = RandomCase(random, 1 + random() % (3 * MaxExactWords));
    const std::int32_t free = std::popcount(c.high);
    if (c.remaining < 1 || free - c.remaining > MaxExactLeftOut) continue;
    const NodeShape node{c.prefix, c.high, c.remaining, free, c.distance};
    const auto n = static_cast<std::uint32_t>(c.words.size());
    // Some positions dead and some not excludable, as the filter would hand them over.
    const std::uint32_t dead = c.high & random() & random() & random();
    const std::uint32_t excludable = c.high & ~(random() & random() & random());
    for (const LeftOutLimits& limit : limits) {
      const LeftOutVerdict e =
          scalar.leftOutOpen(c.words.data(), n, node, dead, excludable, limit, scratch.data());
      const LeftOutVerdict a =
          kernel.leftOutOpen(c.words.data(), n, node, dead, excludable, limit, scratch.data());
      ASSERT_EQ(e.open, a.open) << "round " << round;
      ASSERT_EQ(e.steps, a.steps) << "round " << round;
      ASSERT_EQ(e.openChildren, a.openChildren) << "round " << round;
      compared += e.steps > 1 ? 1 : 0;
    }
  }
  EXPECT_GT(compared, 300);  // the searches must get past their first step
}

// The cover test may only say "covered" when every leaf is rejected: checked by visiting the
// leaves of small nodes one by one.
TEST_P(KernelTest, CoverRulesOutOnlyRejectedLeaves) {
  const KernelOps& kernel = KernelFor(GetParam());
  std::mt19937 random(777);
  int claims = 0;
  for (int round = 0; round < 3000; ++round) {
    ListCase c = RandomCase(random, 1 + random() % 30);
    if (c.remaining < 1 || std::popcount(c.high) > 14) continue;
    const bool covered =
        kernel.covered(c.words.data(), static_cast<std::uint32_t>(c.words.size()), c.prefix,
                       c.high, 0, c.remaining, c.distance, 3);
    if (!covered) continue;
    ++claims;
    // Every choice of `remaining` positions out of high must lie too close to some word.
    const std::uint32_t free = c.high;
    for (std::uint32_t pick = 0; pick < (1u << std::popcount(free)); ++pick) {
      if (std::popcount(pick) != c.remaining) continue;
      std::uint32_t leaf = c.prefix;
      std::uint32_t bits = free;
      for (std::uint32_t k = 0; bits != 0; ++k, bits &= bits - 1) {
        if (pick & (1u << k)) leaf |= bits & (0u - bits);
      }
      bool rejected = false;
      for (const std::uint32_t y : c.words) {
        rejected = rejected || std::popcount(y ^ leaf) < c.distance;
      }
      ASSERT_TRUE(rejected) << "leaf " << leaf << " is open";
    }
  }
  EXPECT_GT(claims, 50);  // the cases must reach the claims they test
}

TEST_P(KernelTest, PairDistancesCountEveryDistanceFrom0To32) {
  const KernelOps& kernel = KernelFor(GetParam());
  std::mt19937 random(777);
  for (std::uint32_t length = 0; length <= 70; ++length) {
    for (int round = 0; round < 20; ++round) {
      const std::uint32_t x = random();
      // Equal words (distance 0), complements (32) and words a few bits away among the rest.
      std::vector<std::uint32_t> words;
      for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t kind = random() % 4;
        words.push_back(kind == 0   ? x
                        : kind == 1 ? ~x
                        : kind == 2 ? x ^ (1u << (random() % 32))
                                    : random());
      }
      std::uint32_t expected[33] = {};
      std::uint32_t nearest = PairDistanceNone;
      for (std::uint32_t y : words) {
        const auto dist = static_cast<std::uint32_t>(std::popcount(x ^ y));
        ++expected[dist];
        if (dist > 0) nearest = std::min(nearest, dist);
      }
      std::uint32_t counts[33] = {};
      counts[5] = 7;  // the kernel adds to what is there
      expected[5] += 7;
      EXPECT_EQ(kernel.pairDistances(x, words.data(), length, counts), nearest) << length;
      for (std::uint32_t k = 0; k < 33; ++k)
        ASSERT_EQ(counts[k], expected[k]) << length << " at " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Machine, KernelTest, ::testing::ValuesIn(MachineKernels()),
                         [](const ::testing::TestParamInfo<Kernel>& info) {
                           return KernelLabel(info.param);
                         });

TEST(KernelChoice, AKernelTheCpuLacksFallsBackToOneItHas) {
  for (Kernel wanted : {Kernel::Auto, Kernel::Scalar, Kernel::Avx2, Kernel::Avx512, Kernel::Neon}) {
    const Kernel got = KernelFor(wanted).kind;
    EXPECT_TRUE(KernelAvailable(got)) << KernelName(wanted) << " ran " << KernelName(got);
    if (KernelAvailable(wanted) && wanted != Kernel::Auto) {
      EXPECT_EQ(got, wanted);
    }
  }
}

TEST(KernelChoice, Avx512RunsWhereTheCpuHasIt) {
  if (!KernelAvailable(Kernel::Avx512)) GTEST_SKIP() << "no AVX-512 VPOPCNTDQ on this CPU";
  EXPECT_EQ(KernelFor(Kernel::Avx512).kind, Kernel::Avx512);
  EXPECT_EQ(KernelFor(Kernel::Auto).kind, Kernel::Avx512);
}

}  // namespace
}  // namespace cdist
