// @brief How the fast search prunes its tree: which tests run, where, and how it weighs their
// work. None of these settings changes the words found, only how soon they are found.
#pragma once

#include <cstdint>

namespace cdist {

// Whether a pruning test runs. Auto: where its record shows that it pays (and on a few nodes
// elsewhere, to notice a change); On and Off force it everywhere it applies, so that a test
// can reach each branch.
enum class Gate : std::uint8_t { Auto, On, Off };

// How an Auto gate keeps its record.
struct GateTuning {
  std::uint32_t probes = 0;  // tries that always run before the record counts
  std::uint32_t period = 0;  // where the test does not pay, one try in `period` still runs
  std::uint32_t memory = 0;  // the record is halved once it holds this many tries
};

// The defaults were chosen by timing codedistance-bench (bench/searchbench.cpp) on the README's
// machine, the slow band (N = 29..32, D = 7..10) weighing most; the killer and cover settings
// are as the walk had them before, the others were swept again after the exact test grew to
// 128 words. Heights are the number of free positions a node's leaves leave out
// (search/treewalk.h).
struct WalkTuning {
  // The filter's own tests, the killer and the tight words: where fewer than one node in
  // killerRareKills of those it tries dies by them, the plain pass over the list is cheaper.
  Gate killerTests = Gate::Auto;
  std::uint32_t killerRareKills = 64;
  GateTuning killerGate{256, 1024, 1u << 20};

  // The cover test: a pass over the list per round. Below coverMinChildren viable children it
  // costs more than visiting them; it stays where it kills one node in coverShare or more.
  Gate coverTest = Gate::Auto;
  std::int32_t coverMinChildren = 2;
  std::uint32_t coverRounds = 2;
  std::uint32_t coverShare = 3;
  GateTuning coverGate{64, 1024, 1u << 20};

  // The exact test of a node, up to this height; above it the bounded search (below) takes
  // over. Exact and cheap up to 4, where its search takes 1 to 6 steps on the average (5 and 6
  // gained nothing on the slow band).
  bool exactTest = true;
  std::int32_t exactLeftOut = 4;
  // The exact test of a node's later children together, whose list is longer: up to this
  // height, and only when the list holds at most restMaxWords words (the test reads at most
  // MaxExactWords of them; a longer limit changed nothing measurable).
  bool restTest = true;
  std::int32_t restLeftOut = 3;
  std::uint32_t restMaxWords = 128;

  // The search over the searchWords words that demand the most (at most 128 without the large
  // word sets below), above exactLeftOut: it gives up after searchBudget steps (its listing,
  // below, after listBudget). Auto runs it where the work it saves, measured on every
  // searchProbeKills-th node it kills at a height (walked anyway; every searchPaysProbeKills-th
  // where it pays), exceeds its own: as recorded by the positions to leave out besides the
  // dead ones and the number of those that may be, once searchGate.probes tries have run
  // there, and by the height before (on 32/9, 31/8, 30/7, 28/8, 26/8 and 32/10 9-12% faster
  // than by the height alone; 30/12 and 24/8 2% slower, 28/14 and 22/6 5-10%).
  Gate boundedSearch = Gate::Auto;
  std::uint32_t searchWords = 256;
  std::uint32_t searchBudget = 2048;
  // Its gate: 8 tries and 1 in 32 where it does not pay (each kill of those is walked anyway)
  // did best on the slow band and kept the small codes (32/16, 30/12) from paying for samples.
  std::uint32_t searchProbeKills = 32;
  // Where it pays, each such walk costs what the kill would save: one in 256 (counted under
  // cachegrind: 30/12, 28/8, 26/8 1.5-2.3% and 30/7 4% fewer instructions than 32; 128, 512 and
  // 1024 about the same; only where it pays twice or four times its cost, less).
  std::uint32_t searchPaysProbeKills = 256;
  GateTuning searchGate{8, 32, 4096};

  // Where 225 or more words demand something of a node, the exact test and the search read
  // up to MaxExactWords (256, search/kernels.h) of them instead of 128: a step over the larger
  // word sets costs more, but they leave fewer nodes open. Auto uses them up to the distance
  // largeSetsUpTo: 9-15% faster at 28/8, 29/7, 31/7, 31/8 and 32/8, no slower for N <= 24; at
  // distance 9 and more 4-30% slower (32/9, 31/9, 30/9, 32/11, 32/12). Since the search's gates
  // decide by shape, they gain nothing measurable at distance 8 and less either (26/8, 28/8,
  // 29/7, 30/7, 31/8, 32/8 within 2% without them); 32/9 is still 17% slower with them.
  Gate largeWordSets = Gate::Auto;
  std::uint32_t largeSetsUpTo = 8;

  // Where the exact test or the search finds a node open, the same words decide which of its
  // children can hold an open leaf, a short search each; the others are not filtered.
  bool childrenTest = true;

  // The bounded search goes on past the first leaf it finds open and lists them all, up to
  // listCap (at most MaxListedLeaves, search/kernels.h) within its budget; each is then judged
  // by the node's whole list instead of a walk below it. Most nodes it finds open hold none
  // that the whole list leaves open. On 32/9 12-14% faster, on 31/8 and 30/7 10-12%, on 30/12
  // about 4%; caps of 32 and 64 did the same, 16 2% and 8 5% less, 128 and 512 3-6% less. At
  // the exact test's heights it gained nothing.
  // Auto lists where at least one listing in listShare ends within the cap, by the number of
  // positions to leave out and of those that may be (where the leaves are many, it reaches
  // the cap every time, and the search for a first leaf costs far less): share 2 with 4 tries
  // made 32/9 and 32/10 9% faster, 31/8 6%, 30/7 4%; 28/14 and 32/16 4-8% slower (the tries
  // cost them more). Shares of 1, 3, 4, 10, 30 and 100 did less on 32/9.
  Gate listLeaves = Gate::Auto;
  std::uint32_t listShare = 2;
  GateTuning listGate{4, 16, 4096};
  std::uint32_t listCap = 32;
  // The listing's own budget, in place of searchBudget: a node it settles needs no walk
  // below, which on the small codes costs far more than the steps. On 30/12 the nodes whose
  // 2048 steps ran out held half the run; 8192 steps made it 8% faster, 16384 13%, 65536 24%,
  // more no faster. 32/9 and 31/8 the same, 28/14 20% faster, 32/16 the same (with 8 followed
  // spare positions instead of 10, search/kernels/leftout.h, it paid for more steps).
  std::uint32_t listBudget = 65536;

  // The work of a test, in words a filter passes over: per word the exact test reads, and per
  // step of its search. Swept on the slow band (32/9, 31/8, 30/7) with the small cases (32/16,
  // 30/12) watched: a step weighs 3 to 5 words there, and 30 or more kept the search from
  // heights where it pays; a weight near 0 makes it run everywhere, which the small cases pay.
  // A word read weighed 4 until the AVX2 test came to cut and add its words bytewise; since,
  // 3 does 4-5% better on 31/8 and 30/7 and the same elsewhere; 2 gains 3% more there but
  // costs 32/16 8%.
  std::uint64_t scanWork = 3;
  std::uint64_t stepWork = 5;

  // The children with one or two positions to leave out, and those with a single leaf, get
  // their leaves handed out directly instead of a walk below them.
  bool leafEnumerators = true;

  // A child's filter also moves to the front of the list it reads the words its later
  // siblings may still need, and they read only those, where the list holds at least this
  // many words. Counted under cachegrind with fixed slices: 32 to 128 do the same on 28/8,
  // 30/7, 30/12 and 32/10 (12-13% fewer instructions than none on 28/8 and 30/12); below 64
  // the small codes (32/16, 28/14) pay 2% for it.
  std::uint32_t splitMinWords = 128;
};

}  // namespace cdist
