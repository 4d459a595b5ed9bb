// @brief How the fast search prunes its tree: which tests run, where, and how it weighs their
// work. None of these settings changes the words found, only how soon they are found.
//
// To change one technique: its file under search/techniques/, its fields below, and its rows
// in WalkSettings() (search/walktuning.cpp) with the range each takes and why its default; the
// tests force every technique of that table on and off. How the defaults were measured is in
// docs/benchmarks.md
// ("The walk's settings").
#pragma once

#include <cstdint>
#include <span>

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

// Heights are the number of free positions a node's leaves leave out (search/treewalk.h).
struct WalkTuning {
  // The filter's killer and tight-word tests, kept where one node in killerRareKills dies.
  Gate killerTests = Gate::Auto;
  std::uint32_t killerRareKills = 64;
  GateTuning killerGate{256, 1024, 1u << 20};

  // The cover test: from coverMinChildren viable children, coverRounds words, kept where one
  // node in coverShare dies.
  Gate coverTest = Gate::Auto;
  std::int32_t coverMinChildren = 2;
  std::uint32_t coverRounds = 2;
  std::uint32_t coverShare = 3;
  GateTuning coverGate{64, 1024, 1u << 20};

  // The exact test of every node up to height exactLeftOut, and of a node's later children
  // together up to restLeftOut where their list holds at most restMaxWords words.
  bool exactTest = true;
  std::int32_t exactLeftOut = 4;
  bool restTest = true;
  std::int32_t restLeftOut = 3;
  std::uint32_t restMaxWords = 128;

  // The bounded search above exactLeftOut over the searchWords words that demand the most,
  // searchBudget steps; its gate weighs the work saved below every searchProbeKills-th kill
  // (every searchPaysProbeKills-th where it pays).
  Gate boundedSearch = Gate::Auto;
  std::uint32_t searchWords = 256;
  std::uint32_t searchBudget = 2048;
  std::uint32_t searchProbeKills = 32;
  std::uint32_t searchPaysProbeKills = 256;
  GateTuning searchGate{8, 32, 4096};

  // The exact test and the search over up to MaxExactWords words instead of 128 where 225 or
  // more demand, up to the distance largeSetsUpTo.
  Gate largeWordSets = Gate::Auto;
  std::uint32_t largeSetsUpTo = 8;

  // The children test of a node the exact test or the search found open.
  bool childrenTest = true;

  // The listing of a node's open leaves by the bounded search, up to listCap within
  // listBudget steps, where one listing in listShare ends within the cap.
  Gate listLeaves = Gate::Auto;
  std::uint32_t listShare = 2;
  GateTuning listGate{4, 16, 4096};
  std::uint32_t listCap = 32;
  std::uint32_t listBudget = 65536;

  // The work of a test in words a filter passes over: per word the exact test reads, per step.
  std::uint64_t scanWork = 3;
  std::uint64_t stepWork = 5;

  // The leaves of the children of height 1 and 2 and of single-leaf children handed out.
  bool leafEnumerators = true;

  // The split of a child's list for its later siblings, from lists of splitMinWords words.
  std::uint32_t splitMinWords = 128;
};

// One row of the table of settings: its name, the range it takes, and why its default, with
// the field it reads and writes. A Gate's range is its three modes, a switch's off and on.
struct WalkSetting {
  enum class Kind { Gate, Switch, Number };
  const char* name;
  Kind kind;
  std::int64_t low, high;
  const char* reason;
  std::int64_t (*get)(const WalkTuning&);
  // Sets the field; a value outside low..high is refused with Exception, the field unchanged.
  void Set(WalkTuning& tuning, std::int64_t value) const;
  // Sets the field whatever the value: for Set, and for a test of what the search refuses.
  void (*store)(WalkTuning&, std::int64_t);
};

// Every setting of WalkTuning but the gates' own records, in the order of the walk.
std::span<const WalkSetting> WalkSettings();

// Throws Exception naming the first setting of `tuning` outside its row's range. The searches
// check their options with it before they start, so the walk never sees such a value.
void CheckWalkTuning(const WalkTuning& tuning);

}  // namespace cdist
