// @brief The exact test of a node that leaves out only a few free positions, shared by the
// kernels: a bounded hitting-set search (search/README.md). One branch-and-bound answers both
// of the walk's questions, told apart by what it does at a leaf: stop at the first
// (FirstLeaf), or list them up to a cap (LeafList). Each kernel includes this file after
// defining BitCount, so every copy is compiled for that kernel's instruction set; the
// anonymous namespace keeps the copies apart. What a CPU does its own way comes in as the set
// tests it hands to SolveLeftOut (leftout_sets.h).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "search/kernels.h"
#include "search/kernels/leftout_sets.h"

// The large word sets are vectors of 256 bits passed by value between functions of this file
// only; Clang warns that without AVX their calling convention differs, which nothing outside
// sees.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#endif

namespace cdist {
namespace {

// A set of the words of a test, by their index. Two sizes: 128 words in two machine words
// that the compiler keeps in registers (every target of this program is a 64-bit one with GCC
// or Clang), and MaxExactWords in one vector that each target's vector unit masks at once; a
// test takes the smaller where its words fit. The larger has only what the search needs: and,
// or, not, and whether it is empty.
__extension__ typedef unsigned __int128 SmallWordSet;

inline std::int32_t LowestWord(SmallWordSet set) {
  const auto low = static_cast<std::uint64_t>(set);
  return low != 0 ? std::countr_zero(low)
                  : 64 + std::countr_zero(static_cast<std::uint64_t>(set >> 64));
}

// out[j] = in[j + 1] for the words of `holds`, in[j] for the others, j = 1 .. last: what a
// level set of counts becomes when those words lose one. Two machine words side by side,
// which a vector unit moves and masks at once.
inline void LoseOne(SmallWordSet* out, const SmallWordSet* in, SmallWordSet holds,
                    std::int32_t last) {
  typedef std::uint64_t Lanes __attribute__((vector_size(16), may_alias));
  const Lanes h = {static_cast<std::uint64_t>(holds), static_cast<std::uint64_t>(holds >> 64)};
  for (std::int32_t j = 1; j <= last; ++j) {
    const Lanes a = *reinterpret_cast<const Lanes*>(in + j);
    const Lanes b = *reinterpret_cast<const Lanes*>(in + j + 1);
    *reinterpret_cast<Lanes*>(out + j) = (a & ~h) | (b & h);
  }
}

// Word i's own set, and a set from 64 words at a time, lowest first.
template <class WordBits>
WordBits WordOf(std::uint32_t i);
template <>
inline SmallWordSet WordOf<SmallWordSet>(std::uint32_t i) {
  return SmallWordSet{1} << i;
}
template <class WordBits>
WordBits FromLanes(const std::uint64_t* lanes);
template <>
inline SmallWordSet FromLanes<SmallWordSet>(const std::uint64_t* lanes) {
  return static_cast<SmallWordSet>(lanes[1]) << 64 | lanes[0];
}

struct LargeWordSet {
  typedef std::uint64_t Lanes __attribute__((vector_size(MaxExactWords / 8)));
  static constexpr std::int32_t LaneCount = MaxExactWords / 64;
  Lanes v;

  LargeWordSet() = default;
  LargeWordSet(int) : v{} {}
  explicit LargeWordSet(Lanes lanes) : v(lanes) {}
  // With AVX2 (CD_WORD_SETS_AVX2, set by the kernels that have it) one instruction. Not a
  // set test of the kernel's (leftout_sets.h): this type made a template on them gave 1.3%
  // more instructions on 31/8 and 30/7 with the AVX2 kernel (GCC 12 loads the sets more
  // often).
  bool Empty() const {
#if defined(CD_WORD_SETS_AVX2)
    static_assert(MaxExactWords == 256);
    const __m256i x = reinterpret_cast<__m256i>(v);
    return _mm256_testz_si256(x, x) != 0;
#else
    std::uint64_t any = 0;
    for (std::int32_t k = 0; k < LaneCount; ++k) any |= v[k];
    return any == 0;
#endif
  }
  friend LargeWordSet operator&(LargeWordSet a, LargeWordSet b) { return LargeWordSet(a.v & b.v); }
  friend LargeWordSet operator|(LargeWordSet a, LargeWordSet b) { return LargeWordSet(a.v | b.v); }
  LargeWordSet operator~() const { return LargeWordSet(~v); }
  LargeWordSet& operator&=(LargeWordSet b) {
    v &= b.v;
    return *this;
  }
  LargeWordSet& operator|=(LargeWordSet b) {
    v |= b.v;
    return *this;
  }
  friend bool operator==(LargeWordSet a, int) { return a.Empty(); }
  friend bool operator!=(LargeWordSet a, int) { return !a.Empty(); }
};
static_assert(sizeof(LargeWordSet) * 8 == MaxExactWords);

inline std::int32_t LowestWord(LargeWordSet set) {
  for (std::int32_t k = 0; k + 1 < LargeWordSet::LaneCount; ++k) {
    if (set.v[k] != 0) return 64 * k + std::countr_zero(set.v[k]);
  }
  constexpr std::int32_t last = LargeWordSet::LaneCount - 1;
  return 64 * last + std::countr_zero(set.v[last]);
}

inline void LoseOne(LargeWordSet* out, const LargeWordSet* in, LargeWordSet holds,
                    std::int32_t last) {
  const LargeWordSet::Lanes h = holds.v;
  for (std::int32_t j = 1; j <= last; ++j) out[j].v = (in[j].v & ~h) | (in[j + 1].v & h);
}

template <>
inline LargeWordSet WordOf<LargeWordSet>(std::uint32_t i) {
  LargeWordSet set = 0;
  set.v[i / 64] = std::uint64_t{1} << (i % 64);
  return set;
}
template <>
inline LargeWordSet FromLanes<LargeWordSet>(const std::uint64_t* lanes) {
  LargeWordSet set = 0;
  for (std::int32_t k = 0; k < LargeWordSet::LaneCount; ++k) set.v[k] = lanes[k];
  return set;
}

// How many words a set holds.
template <class WordBits>
inline constexpr std::uint32_t WordSetSize = sizeof(WordBits) * 8;

// A word's spare positions (its open ones less what it demands) are followed exactly up to
// this many. One with more is taken to keep this many after each loss, which can only make
// the search look further than it must, never less. The branching word is the one with the
// fewest: 4 levels made 32/9 twice as slow, 6 20% slower than 8; 10 is 2-4% faster than 8 on
// 32/9 and 30/12 and 15% on 32/16 (its words hold up to 29 open positions), 12 and 16 no
// better.
constexpr std::int32_t SlackLevels = 10;

// The words that still demand positions, as bit sets over the words: demand[j] holds those
// that need at least j more left-out positions inside them, slack[j] those with at least j
// spare open positions.
template <class WordBits>
struct Demands {
  WordBits demand[MaxExactLeftOut + 2];
  WordBits slack[SlackLevels + 1];
};

// The words of a test: holders[e] holds the words that hold position e, positionsOf[i] the
// open positions of word i.
template <class WordBits>
struct LeftOutWords {
  WordBits holders[32];
  std::uint32_t positionsOf[WordSetSize<WordBits> + 8];  // room for a vector store past the end
};

// The words with the fewest spare positions among `wanting`: they have the fewest ways to get
// what they demand.
template <class WordBits>
inline WordBits LeastSpare(WordBits wanting, const WordBits* slack) {
  WordBits least = wanting & ~slack[1];
  for (std::int32_t s = 2; least == 0 && s <= SlackLevels; ++s) least = wanting & ~slack[s];
  return least != 0 ? least : wanting;
}

// The words of `bare` have no spare position: each needs every open one of its own left out,
// so those are taken all at once, without a branch or a step per position (on the slow codes
// three choices of a word in ten find such words). Sets `forced` to them and next[1 .. Need]
// to the demands left; returns how many positions remain to leave out, or -1 where no choice
// gives every word its demand.
template <std::int32_t Need, class WordBits>
inline std::int32_t TakeBare(const LeftOutWords<WordBits>& words, const WordBits* demand,
                             std::uint32_t open, WordBits bare, WordBits* next,
                             std::uint32_t& forced) {
  forced = 0;
  while (bare != 0) {
    const std::int32_t i = LowestWord(bare);
    forced |= words.positionsOf[i];
    bare &= ~WordOf<WordBits>(static_cast<std::uint32_t>(i));
  }
  forced &= open;
  // A word that wants one and holds no open position cannot get it.
  if (forced == 0 || BitCount(forced) > Need) return -1;
  next[0] = WordBits(0);
  std::copy(demand + 1, demand + Need + 1, next + 1);
  std::int32_t need = Need;
  for (std::uint32_t rest = forced; rest != 0; rest &= rest - 1) {
    const WordBits holds = words.holders[std::countr_zero(rest)];
    // A word that demands all that is left must hold every position taken, and then demands
    // one less.
    if ((next[need] & ~holds) != 0) return -1;
    LoseOne(next, next, holds, need - 1);
    next[need] = WordBits(0);
    --need;
  }
  return need;
}

// The word to branch on, with the fewest spare positions among `wanting` and of those the
// most demanding (up to Need): its first left-out position is among its first s + 1 open ones,
// for s spare. Returns its open positions; `branches` is how many of the lowest of them to
// try.
template <std::int32_t Need, class WordBits>
inline std::uint32_t BranchChoices(const LeftOutWords<WordBits>& words, WordBits wanting,
                                   const WordBits* demand, const WordBits* slack,
                                   std::uint32_t open, std::int32_t& branches) {
  WordBits least = LeastSpare(wanting, slack);
  std::int32_t demanded = 1;
  while (demanded < Need && (least & demand[demanded + 1]) != 0) least &= demand[++demanded];
  const std::uint32_t choices = words.positionsOf[LowestWord(least)] & open;
  branches = BitCount(choices) - demanded + 1;
  return choices;
}

// Once a branch has failed, its position stays in the leaf for the later ones: its holders
// lose a spare position (`spare` moves to `lost`), and one that had none can no longer get
// what it demands, which ends the branches (false).
template <class WordBits>
inline bool KeepPosition(WordBits wanting, WordBits holds, const WordBits*& spare,
                         WordBits* lost) {
  if ((wanting & holds & ~spare[1]) != 0) return false;
  LoseOne(lost, spare, holds, SlackLevels - 1);
  lost[SlackLevels] = spare[SlackLevels];
  spare = lost;
  return true;
}

// What the search does at a leaf, a set of positions that gives every word its demand, and
// how it counts its steps: one a call of the search (Step), and the two policies' own rules
// for a branch its tight words rule out (Pass) and a leaf the bare words' positions complete
// (FoundBare), which their budgets were tuned by. Where a call of the policy returns true, the
// search stops.
//
// The search for the first leaf stops at it, or once its steps are spent: an "open" that
// proves nothing.
struct FirstLeaf {
  static constexpr bool ListsEvery = false;
  std::int32_t budget = 0;
  std::uint32_t leftOut = 0;  // the leaf's positions, where one was found within the budget

  // One step of the budget; false when it is spent.
  bool Step() { return --budget >= 0; }
  // A branch passed over costs the step of the call it spares.
  bool Pass() { return Step(); }
  bool FoundBare(std::uint32_t set) { return Found(set); }
  bool Found(std::uint32_t set) {
    leftOut = set;
    return true;
  }
  // Where no word demands more: any `need` of the positions of `open`, the lowest.
  bool AnyOf(std::uint32_t open, std::int32_t need, std::uint32_t chosen) {
    if (BitCount(open) < need) return false;
    for (std::int32_t k = 0; k < need; ++k, open &= open - 1) chosen |= open & (0u - open);
    return Found(chosen);
  }
};

// The listing puts every leaf it finds in `sets`, up to `cap` of them within `budget` steps,
// and stops once either is spent (`over`).
struct LeafList {
  static constexpr bool ListsEvery = true;
  std::uint32_t* sets = nullptr;
  std::uint32_t cap = 0;
  std::uint32_t count = 0;
  std::int32_t budget = 0;
  bool over = false;

  bool Step() {
    if (--budget >= 0) return true;
    over = true;
    return false;
  }
  bool Pass() { return true; }
  // As the call of the search that would find it.
  bool FoundBare(std::uint32_t set) { return !Step() || Found(set); }
  bool Found(std::uint32_t set) {
    if (count == cap) {
      over = true;
      return true;
    }
    sets[count++] = set;
    return false;
  }
  // Each set of `need` of the positions of `open`, or none where they are more than the cap
  // has room for.
  bool AnyOf(std::uint32_t open, std::int32_t need, std::uint32_t chosen) {
    const std::int32_t m = BitCount(open);
    if (m < need) return false;
    std::uint64_t ways = 1;
    for (std::int32_t k = 0; k < need; ++k) {
      ways = ways * static_cast<std::uint64_t>(m - k) / static_cast<std::uint64_t>(k + 1);
    }
    if (ways > cap - count) {
      over = true;
      return true;
    }
    AddEach(open, need, chosen);
    return false;
  }
  bool Stopped() const { return over; }

 private:
  void AddEach(std::uint32_t open, std::int32_t need, std::uint32_t chosen) {
    if (need == 0) {
      sets[count++] = chosen;
      return;
    }
    for (; BitCount(open) >= need; open &= open - 1) {
      AddEach(open & (open - 1), need - 1, chosen | (open & (0u - open)));
    }
  }
};

// The branch-and-bound: whether Need more positions of `open` can be left out so that every
// word gets what it demands, with `demand` and `slack` as in Demands (no word demands more
// than Need), each leaf found with `chosen` added and handed to the Leaf policy. Sets are the
// set tests of the kernel's CPU (leftout_sets.h). Each returns true where the search stops.
// One function per count, so that each step's loops have a known length and its frame only
// the room it needs. They are defined below the struct: defined inside, they are inline, and
// GCC 12 then left the small helpers (KeepPosition, TakeBare, BranchChoices) as calls, 15%
// more instructions on 30/12 with the AVX2 kernel.
template <class WordBits, class Sets, class Leaf>
struct LeaveOutSearch {
  using Words = LeftOutWords<WordBits>;

  template <std::int32_t Need>
  static bool Leave(const Words& words, const WordBits* demand, const WordBits* slack,
                    std::uint32_t open, std::uint32_t chosen, Leaf& leaf);

  // Leave for a count known only when the search runs, of at most Max (Max for any more).
  template <std::int32_t Max>
  static bool LeaveAtMost(std::int32_t need, const Words& words, const WordBits* demand,
                          const WordBits* slack, std::uint32_t open, std::uint32_t chosen,
                          Leaf& leaf);

  // Leave with the positions of the words of `bare` taken first (TakeBare).
  template <std::int32_t Need>
  static bool LeaveBare(const Words& words, const WordBits* demand, const WordBits* slack,
                        std::uint32_t open, std::uint32_t chosen, Leaf& leaf, WordBits bare);

  // The last two positions, where the words of `wanting` want one each and those of `twice`
  // two (none more), with `slack` as in Demands: the first among the positions of one wanting
  // word, the earlier ones of that word kept in the later pairs (so each pair once); the
  // second held by every word the first leaves wanting.
  static bool LeaveTwo(const Words& words, WordBits wanting, WordBits twice, const WordBits* slack,
                       std::uint32_t open, std::uint32_t chosen, Leaf& leaf) {
    if (wanting == 0) return leaf.AnyOf(open, 2, chosen);
    // A first that cannot hold the words that demand two is passed over, but stays out of the
    // later pairs as it would had it been tried.
    const std::uint32_t firsts = words.positionsOf[LowestWord(LeastSpare(wanting, slack))] & open;
    for (std::uint32_t first = twice != 0 ? Sets::MayHoldAll(words, twice, firsts) : firsts;
         first != 0; first &= first - 1) {
      const std::int32_t q = std::countr_zero(first);
      open &= ~(firsts & ((2u << q) - 1u));
      const WordBits held = words.holders[q];
      if ((twice & ~held) != 0) continue;
      const WordBits rest = (wanting & ~held) | twice;
      if (rest == 0) {
        if (leaf.AnyOf(open, 1, chosen | 1u << q)) return true;
        continue;
      }
      for (std::uint32_t second =
               Sets::MayHoldAll(words, rest, words.positionsOf[LowestWord(rest)] & open);
           second != 0; second &= second - 1) {
        if ((rest & ~words.holders[std::countr_zero(second)]) == 0 &&
            leaf.Found(chosen | 1u << q | (second & (0u - second)))) {
          return true;
        }
      }
    }
    return false;
  }
};

template <class WordBits, class Sets, class Leaf>
template <std::int32_t Need>
bool LeaveOutSearch<WordBits, Sets, Leaf>::Leave(const Words& words, const WordBits* demand,
                                                 const WordBits* slack, std::uint32_t open,
                                                 std::uint32_t chosen, Leaf& leaf) {
  if (!leaf.Step()) return true;
  const WordBits wanting = demand[1];
  if (wanting == 0) return leaf.AnyOf(open, Need, chosen);
  if constexpr (Need == 0) {
    return false;
  } else if constexpr (Need == 1) {
    // One position left to leave out: one of that word's that every word still demanding
    // one holds.
    for (std::uint32_t e = Sets::MayHoldAll(
             words, wanting, words.positionsOf[LowestWord(LeastSpare(wanting, slack))] & open);
         e != 0; e &= e - 1) {
      if ((wanting & ~words.holders[std::countr_zero(e)]) == 0 &&
          leaf.Found(chosen | (e & (0u - e)))) {
        return true;
      }
    }
    return false;
  } else if constexpr (Need == 2) {
    return LeaveTwo(words, wanting, demand[2], slack, open, chosen, leaf);
  } else {
    if constexpr (Leaf::ListsEvery) {
      if (Sets::template EachSet<Need>(words, demand, open, chosen, leaf)) {
        return leaf.Stopped();
      }
    }
    const WordBits bare = wanting & ~slack[1];
    if (bare != 0) return LeaveBare<Need>(words, demand, slack, open, chosen, leaf, bare);
    std::int32_t branches = 0;
    std::uint32_t choices =
        BranchChoices<Need, WordBits>(words, wanting, demand, slack, open, branches);
    // Leaving a position out costs its holders one demand and one open position: their
    // slack stays, so the branches share it until one fails.
    const WordBits* spare = slack;
    WordBits lost[SlackLevels + 1];
    // A word that demands all that is left must hold every position left out.
    const WordBits tight = demand[Need];
    WordBits next[Need];  // from 1
    for (; branches > 0; --branches, choices &= choices - 1) {
      const std::int32_t e = std::countr_zero(choices);
      const WordBits holds = words.holders[e];
      const std::uint32_t with = chosen | 1u << e;
      open &= ~(1u << e);
      if ((tight & ~holds) == 0) {
        if constexpr (Need == 3) {
          // The last two, without a call's frame: the step most searches take most often.
          if (!leaf.Step() ||
              LeaveTwo(words, (demand[1] & ~holds) | (demand[2] & holds),
                       (demand[2] & ~holds) | (demand[3] & holds), spare, open, with, leaf)) {
            return true;
          }
        } else {
          // Demand[Need] goes empty: those words hold e.
          LoseOne(next, demand, holds, Need - 1);
          if (Leave<Need - 1>(words, next, spare, open, with, leaf)) return true;
        }
      } else if (!leaf.Pass()) {
        return true;
      }
      if (branches == 1 || !KeepPosition(wanting, holds, spare, lost)) return false;
    }
    return false;
  }
}

template <class WordBits, class Sets, class Leaf>
template <std::int32_t Max>
bool LeaveOutSearch<WordBits, Sets, Leaf>::LeaveAtMost(std::int32_t need, const Words& words,
                                                       const WordBits* demand,
                                                       const WordBits* slack, std::uint32_t open,
                                                       std::uint32_t chosen, Leaf& leaf) {
  if constexpr (Max > 0) {
    if (need < Max) return LeaveAtMost<Max - 1>(need, words, demand, slack, open, chosen, leaf);
  }
  return Leave<Max>(words, demand, slack, open, chosen, leaf);
}

template <class WordBits, class Sets, class Leaf>
template <std::int32_t Need>
bool LeaveOutSearch<WordBits, Sets, Leaf>::LeaveBare(const Words& words, const WordBits* demand,
                                                     const WordBits* slack, std::uint32_t open,
                                                     std::uint32_t chosen, Leaf& leaf,
                                                     WordBits bare) {
  std::uint32_t forced = 0;
  WordBits next[Need + 1];
  const std::int32_t need = TakeBare<Need, WordBits>(words, demand, open, bare, next, forced);
  if (need < 0) return false;
  // With nothing left to leave out, the last position taken gave every word its demand.
  if (need == 0) return leaf.FoundBare(chosen | forced);
  return LeaveAtMost<Need - 1>(need, words, next, slack, open & ~forced, chosen | forced, leaf);
}

// Whether some leaf gives every word its demand, for any `need` up to MaxExactLeftOut: "yes"
// too once the budget is spent, and leaf.leftOut its positions where one was found within it;
// "no" where a word demands more.
template <class Sets, class WordBits>
inline bool FindLeaf(const LeftOutWords<WordBits>& words, const WordBits* demand,
                     const WordBits* slack, std::uint32_t open, std::int32_t need,
                     FirstLeaf& leaf) {
  if (demand[need + 1] != 0) return !leaf.Step();
  return LeaveOutSearch<WordBits, Sets, FirstLeaf>::template LeaveAtMost<MaxExactLeftOut>(
      need, words, demand, slack, open, 0u, leaf);
}

// What the search starts from: a word of the test gets a bit i (its index) in holders[e] for
// each e of its open positions, in demand[1 .. its demand] and in slack[1 .. its spare ones].
template <class WordBits>
struct LeftOutProblem {
  std::int32_t need = 0;  // positions to leave out besides the dead ones
  std::uint32_t open = 0;
  LeftOutWords<WordBits> words;
  Demands<WordBits> demands{};
};

// The cut's grade, from `from(g)`, the count of grades of at least g, by halving their range:
// more than maxWords words have a grade of at least the one returned, at most maxWords (`above`
// of them) one above it.
template <typename From>
inline std::uint32_t HalveToCut(std::uint32_t maxWords, std::uint32_t& above, From from) {
  std::uint32_t low = 0;
  std::uint32_t high = 64;
  above = 0;
  while (high - low > 1) {
    const std::uint32_t mid = (low + high) / 2;
    const std::uint32_t count = from(mid);
    if (count > maxWords) {
      low = mid;
    } else {
      high = mid;
      above = count;
    }
  }
  return low;
}

// The whole span of the open positions of holders[], cleared.
template <class WordBits>
inline void ClearHolders(LeftOutProblem<WordBits>& p) {
  if (p.open == 0) return;
  std::fill(p.words.holders + std::countr_zero(p.open),
            p.words.holders + 32 - std::countl_zero(p.open), WordBits{0});
}

// The children of an open node that may hold an open leaf, under the words of the test: the
// leaves of the child at q leave out every open position below q and keep q. Each child is one
// search, with `budget` steps (open when they run out), but those in `known` (found open
// already); `steps` adds what they took.
template <class Sets, class WordBits>
inline std::uint32_t OpenChildren(const LeftOutProblem<WordBits>& p, std::uint32_t high,
                                  std::uint32_t dead, std::uint32_t known, std::int32_t budget,
                                  std::uint32_t& steps) {
  WordBits demand[MaxExactLeftOut + 2];
  std::copy(p.demands.demand, p.demands.demand + MaxExactLeftOut + 2, demand);
  const WordBits* slack = p.demands.slack;
  std::uint32_t open = p.open;
  std::int32_t need = p.need;
  std::uint32_t children = known;
  const auto search = [&](const WordBits* spare, std::uint32_t from) {
    FirstLeaf leaf{budget};
    const bool found = FindLeaf<Sets>(p.words, demand, spare, from, need, leaf);
    steps += static_cast<std::uint32_t>(budget - std::max(leaf.budget, 0));
    return found;
  };
  // A dead position is left out of every leaf: no child starts there.
  for (std::uint32_t rest = high & ~dead; rest != 0; rest &= rest - 1) {
    const std::int32_t q = std::countr_zero(rest);
    const std::uint32_t bit = 1u << q;
    if ((open & bit) == 0) {
      // Kept in every leaf: the last child, and nothing changes for the words.
      if ((known & bit) == 0 && search(slack, open)) children |= bit;
      break;
    }
    // Keeping q costs its holders a spare position; one that has none cannot get its demand.
    const WordBits holds = p.words.holders[q];
    if ((known & bit) == 0 && (demand[1] & holds & ~slack[1]) == 0) {
      WordBits spare[SlackLevels + 1];
      spare[SlackLevels] = slack[SlackLevels];
      LoseOne(spare, slack, holds, SlackLevels - 1);
      if (search(spare, open & ~bit)) children |= bit;
    }
    // The later children leave q out: its holders demand one less.
    if (need == 0) break;
    LoseOne(demand, demand, holds, need);
    --need;
    open &= ~bit;
    if (demand[need + 1] != 0) break;
  }
  return children;
}

// A budget of LeftOutLimits as the searches count it down: signed, so that one past its end
// shows, and so at most 2^31 - 1 steps.
inline std::int32_t StepBudget(std::uint32_t steps) {
  return static_cast<std::int32_t>(std::min<std::uint32_t>(steps, 0x7FFFFFFFu));
}

// The test over the words added by `add`: the search for the first leaf and the children test,
// or the listing.
template <class Sets, class WordBits, typename Add>
LeftOutVerdict TestWords(const std::uint32_t* positions, const std::uint32_t* wanted,
                         std::uint32_t count, std::int32_t need, std::uint32_t open,
                         const NodeShape& node, std::uint32_t dead, const LeftOutLimits& limits,
                         Add add) {
  LeftOutProblem<WordBits> p;
  p.need = need;
  p.open = open;
  add(positions, wanted, count, p);
  const std::int32_t start = StepBudget(limits.budget);
  LeftOutVerdict verdict;
  if (limits.leafSets != nullptr) {
    const std::int32_t listStart = StepBudget(limits.leafBudget);
    LeafList sink{limits.leafSets, limits.leafCap, 0, listStart};
    if (p.demands.demand[p.need + 1] == 0) {
      LeaveOutSearch<WordBits, Sets, LeafList>::template LeaveAtMost<MaxExactLeftOut>(
          p.need, p.words, p.demands.demand, p.demands.slack, p.open, 0u, sink);
    }
    verdict.steps = static_cast<std::uint32_t>(listStart - std::max(sink.budget, 0));
    if (!sink.over) {
      verdict.open = sink.count > 0;
      verdict.leafSets = static_cast<std::int32_t>(sink.count);
      return verdict;
    }
    // Past the budget before any set: nothing proved. Past the cap: each set found names
    // the child of its lowest kept position as open.
    if (sink.count == 0 || !limits.children) return verdict;
    std::uint32_t known = 0;
    for (std::uint32_t k = 0; k < sink.count; ++k) {
      const std::uint32_t kept = node.high & ~dead & ~limits.leafSets[k];
      known |= kept & (0u - kept);
    }
    verdict.openChildren = OpenChildren<Sets>(p, node.high, dead, known, start, verdict.steps);
    return verdict;
  }
  FirstLeaf leaf{start};
  verdict.open = FindLeaf<Sets>(p.words, p.demands.demand, p.demands.slack, p.open, p.need, leaf);
  verdict.steps = static_cast<std::uint32_t>(start - std::max(leaf.budget, 0));
  // A search that ran out of steps proved nothing its children could use. One that did not
  // found a leaf, and so the child of its lowest position.
  if (verdict.open && limits.children && leaf.budget >= 0) {
    const std::uint32_t kept = node.high & ~dead & ~leaf.leftOut;
    verdict.openChildren =
        OpenChildren<Sets>(p, node.high, dead, kept & (0u - kept), start, verdict.steps);
  }
  return verdict;
}

// Below this many words that demand something, a test keeps at most 128: the few more that
// the larger sets would hold demand the least and decide little, and a step over those sets
// costs more.
inline constexpr std::uint32_t LargeSetsFrom = 225;

// The whole test, with the words found by `scan`, cut down by `keep` and added by `add` (called
// with either size of set), and the set tests of the kernel's CPU.
template <class Sets = PortableSetTests, typename Scan, typename Keep, typename Add>
LeftOutVerdict SolveLeftOut(const std::uint32_t* in, std::uint32_t n, const NodeShape& node,
                            std::uint32_t dead, std::uint32_t excludable,
                            const LeftOutLimits& limits, std::uint32_t* scratch, Scan scan,
                            Keep keep, Add add) {
  const std::int32_t need = node.freeCount - node.remaining - BitCount(dead);
  if (need < 0) return {false, 0};
  if (need > MaxExactLeftOut) return {true, 0};
  const std::uint32_t open = excludable & ~dead;
  std::uint32_t* positions = scratch;
  std::uint32_t* wanted = scratch + n + 16;
  std::uint32_t* grades = scratch + 2 * (n + 16);
  const std::int32_t found = scan(in, n, node, dead, open, need, positions, wanted, grades);
  if (found < 0) return {false, 0};
  std::uint32_t count = static_cast<std::uint32_t>(found);
  constexpr std::uint32_t small = SmallTestWords;
  static_assert(WordSetSize<SmallWordSet> == small);
  std::uint32_t maxWords = std::min(limits.maxWords, MaxExactWords);
  if (count < LargeSetsFrom) maxWords = std::min(maxWords, small);
  if (count > maxWords) count = keep(positions, wanted, grades, count, maxWords);
  if (count <= small) {
    return TestWords<Sets, SmallWordSet>(positions, wanted, count, need, open, node, dead, limits,
                                         add);
  }
  return TestWords<Sets, LargeWordSet>(positions, wanted, count, need, open, node, dead, limits,
                                       add);
}

}  // namespace
}  // namespace cdist
