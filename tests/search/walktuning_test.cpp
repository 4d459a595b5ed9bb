// @brief Each pruning test of the walk forced on and off: the words never change. A fault in
// a branch that the walk's own records seldom choose shows here on every run.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/codetable.h"
#include "search/exception.h"
#include "search/kernels.h"
#include "search/weightpass.h"
#include "searchtestutil.h"

namespace cdist {
namespace {

using testing::Outcome;
using testing::RunFast;
using testing::RunPlain;
using testing::SameOutcome;
using testing::WordsHash;

struct TuningCase {
  std::string name;
  WalkTuning tuning;
};

void PrintTo(const TuningCase& c, std::ostream* os) { *os << c.name; }

template <typename Change>
TuningCase Tuned(std::string name, Change change) {
  TuningCase c{std::move(name), WalkTuning{}};
  change(c.tuning);
  return c;
}

// Each technique of the table of settings forced on and off: a gate to On and Off, a switch
// to the other side of its default.
std::vector<TuningCase> TechniquesOnAndOff() {
  std::vector<TuningCase> cases;
  for (const WalkSetting& setting : WalkSettings()) {
    std::vector<std::pair<const char*, std::int64_t>> forced;
    if (setting.kind == WalkSetting::Kind::Gate) {
      forced = {{"On", static_cast<std::int64_t>(Gate::On)},
                {"Off", static_cast<std::int64_t>(Gate::Off)}};
    } else if (setting.kind == WalkSetting::Kind::Switch) {
      const bool on = setting.get(WalkTuning{}) != 0;
      forced = {{on ? "Off" : "On", on ? 0 : 1}};
    }
    for (const auto& [label, value] : forced) {
      TuningCase c{std::string(setting.name) + label, WalkTuning{}};
      setting.Set(c.tuning, value);
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

std::vector<TuningCase> Tunings() {
  std::vector<TuningCase> cases = TechniquesOnAndOff();
  const std::vector<TuningCase> together = {
      Tuned("CoverOnEveryNode",
            [](WalkTuning& t) {
              t.coverTest = Gate::On;
              t.coverMinChildren = 0;
              t.coverRounds = 5;
              t.exactLeftOut = 0;
            }),
      // Gives up at once and reads few words: "open" is then mostly a guess.
      Tuned("SearchStarved",
            [](WalkTuning& t) {
              t.boundedSearch = Gate::On;
              t.searchBudget = 1;
              t.listBudget = 1;
              t.searchWords = 3;
            }),
      Tuned("SearchFromHeightOne",
            [](WalkTuning& t) {
              t.boundedSearch = Gate::On;
              t.exactLeftOut = 0;
            }),
      Tuned("ExactHigher", [](WalkTuning& t) { t.exactLeftOut = 7; }),
      Tuned("RestWide",
            [](WalkTuning& t) {
              t.restLeftOut = 4;
              t.restMaxWords = 100000;
            }),
      // One set fits: nodes with more open leaves go to the children test from the first.
      Tuned("ListOfOne", [](WalkTuning& t) { t.listCap = 1; }),
      // The most the walk holds, and the search wherever it applies.
      Tuned("ListLongest",
            [](WalkTuning& t) {
              t.listCap = MaxListedLeaves;
              t.boundedSearch = Gate::On;
              t.exactLeftOut = 0;
            }),
      // The later siblings filtered from the shorter lists wherever there is a later one, or
      // always from the node's own list.
      Tuned("SplitEverywhere", [](WalkTuning& t) { t.splitMinWords = 0; }),
      Tuned("SplitOff", [](WalkTuning& t) { t.splitMinWords = 0xFFFFFFFFu; }),
      // Only the list filter and the leaves themselves.
      Tuned("BareWalk",
            [](WalkTuning& t) {
              t.killerTests = t.coverTest = t.boundedSearch = Gate::Off;
              t.exactTest = t.restTest = t.childrenTest = t.leafEnumerators = false;
            }),
      // Gates that never sample once their first try has not paid, and a search that reads
      // no word at all.
      Tuned("GatesThatNeverSample",
            [](WalkTuning& t) {
              for (GateTuning* g : {&t.killerGate, &t.coverGate, &t.searchGate, &t.listGate}) {
                *g = GateTuning{1, 0, 0};
              }
              t.searchWords = 0;
            }),
      // Records that flip at once: every gate samples and halves all the time.
      Tuned("RestlessGates",
            [](WalkTuning& t) {
              for (GateTuning* g : {&t.killerGate, &t.coverGate, &t.searchGate, &t.listGate}) {
                *g = GateTuning{1, 2, 4};
              }
              t.searchProbeKills = 1;
              t.searchPaysProbeKills = 1;
            }),
  };
  cases.insert(cases.end(), together.begin(), together.end());
  return cases;
}

// A default outside the range its row gives is a slip in one of the two; so is a field that
// cannot hold the ends of its range.
TEST(WalkSettings, EachDefaultLiesInItsRange) {
  for (const WalkSetting& setting : WalkSettings()) {
    const std::int64_t value = setting.get(WalkTuning{});
    EXPECT_GE(value, setting.low) << setting.name;
    EXPECT_LE(value, setting.high) << setting.name;
    for (const std::int64_t end : {setting.low, setting.high}) {
      WalkTuning t;
      setting.Set(t, end);
      EXPECT_EQ(setting.get(t), end) << setting.name << " does not hold " << end;
      EXPECT_NO_THROW(CheckWalkTuning(t)) << setting.name << " " << end;
    }
  }
}

const WalkSetting& Setting(std::string_view name) {
  for (const WalkSetting& setting : WalkSettings()) {
    if (setting.name == name) return setting;
  }
  throw std::invalid_argument(std::string(name));
}

// Just past each end of a range, and what a field's type lets through unchecked: refused by
// the row's setter (the tuning unchanged) and by the search before it starts (the table
// unchanged), with a message that names the setting and its range.
TEST(WalkSettings, ValuesOutsideTheirRangeAreRefused) {
  struct Refused {
    const char* name;
    std::int64_t value;
    const char* message;
  };
  const Refused cases[] = {
      {"killerTests", 3, "The walk's setting killerTests is 3, outside 0 to 2"},
      {"killerRareKills", 0, "The walk's setting killerRareKills is 0, outside 1 to 4294967295"},
      {"coverMinChildren", -1, "The walk's setting coverMinChildren is -1, outside 0 to 32"},
      {"coverMinChildren", 33, "The walk's setting coverMinChildren is 33, outside 0 to 32"},
      {"exactLeftOut", 13, "The walk's setting exactLeftOut is 13, outside 0 to 12"},
      {"restLeftOut", -1, "The walk's setting restLeftOut is -1, outside 0 to 12"},
      {"searchWords", 257, "The walk's setting searchWords is 257, outside 0 to 256"},
      {"searchBudget", 0, "The walk's setting searchBudget is 0, outside 1 to 4294967295"},
      {"listShare", 0, "The walk's setting listShare is 0, outside 1 to 4294967295"},
      {"listCap", 0, "The walk's setting listCap is 0, outside 1 to 64"},
      {"listCap", 65, "The walk's setting listCap is 65, outside 1 to 64"},
      {"scanWork", std::int64_t{1} << 32,
       "The walk's setting scanWork is 4294967296, outside 0 to 4294967295"},
  };
  CodeTable& table = testing::TestTable();
  for (const Refused& c : cases) {
    const WalkSetting& setting = Setting(c.name);
    WalkTuning t;
    try {
      setting.Set(t, c.value);
      ADD_FAILURE() << c.name << " took " << c.value;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(setting.get(t), setting.get(WalkTuning{})) << c.name;

    SearchOptions options;
    setting.store(options.walk, c.value);
    SetCodeTableCapacity(table, MaxCodeWords);
    table.width = 12;
    AppendCodeWord(table, 0);
    // The whole search and one weight class of it.
    for (const bool whole : {true, false}) {
      try {
        if (whole) {
          SearchWeightClasses(table, 3, nullptr, options);
        } else {
          SearchWeightClass(table, 3, 3, nullptr, options);
        }
        ADD_FAILURE() << "a search with " << c.name << " = " << c.value << " ran";
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      EXPECT_EQ(table.count, 1u) << c.name;
    }
  }
}

#ifdef CD_SANITIZED
constexpr std::uint32_t WidestCompared = 13;
#else
constexpr std::uint32_t WidestCompared = 16;
#endif

SearchOptions With(const WalkTuning& tuning, unsigned threads, std::uint64_t slice) {
  SearchOptions options;
  options.threads = threads;
  options.sliceCandidates = slice;
  options.walk = tuning;
  return options;
}

class ForcedTests : public ::testing::TestWithParam<TuningCase> {};

// Accept mode on one thread, with and without slices that end mid-tree, and collect mode on
// several.
TEST_P(ForcedTests, SameWordsAsThePlainSearch) {
  const WalkTuning& tuning = GetParam().tuning;
  for (std::uint32_t n = 8; n <= WidestCompared; ++n) {
    for (std::uint32_t d = 1; d <= n; ++d) {
      const Outcome plain = RunPlain(n, d);
      EXPECT_TRUE(SameOutcome(plain, RunFast(n, d, With(tuning, 1, 0)))) << n << " " << d;
      EXPECT_TRUE(SameOutcome(plain, RunFast(n, d, With(tuning, 1, 13))))
          << n << " " << d << " slice 13";
      EXPECT_TRUE(SameOutcome(plain, RunFast(n, d, With(tuning, 3, 40))))
          << n << " " << d << " 3 threads";
    }
  }
}

// Wide codes, where the lists are long and every test has work: known answers.
TEST_P(ForcedTests, SameWordsOnWideCodes) {
  struct Known {
    std::uint32_t n, d, words;
    std::uint64_t hash;
  };
#ifdef CD_SANITIZED
  const Known cases[] = {{32, 16, 64, 0xda43b5c88c4c8805ull}};
#else
  const Known cases[] = {{26, 8, 4082, 0x8e9a8a77dbc7154cull},
                         {30, 12, 189, 0x3b6ba21c7e9adf64ull},
                         {32, 16, 64, 0xda43b5c88c4c8805ull}};
#endif
  for (const Known& c : cases) {
    const Outcome fast = RunFast(c.n, c.d, With(GetParam().tuning, 1, 0));
    EXPECT_EQ(fast.words.size(), c.words) << c.n << " " << c.d;
    EXPECT_EQ(WordsHash(fast.words), c.hash) << c.n << " " << c.d;
  }
}

INSTANTIATE_TEST_SUITE_P(Tunings, ForcedTests, ::testing::ValuesIn(Tunings()),
                         [](const ::testing::TestParamInfo<TuningCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace cdist
