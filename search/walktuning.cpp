// @brief The table of the walk's settings: each one's range and why its default. The figures
// are codedistance-bench's (bench/searchbench.cpp), the slow band (N = 29..32, D = 7..10)
// weighing most; docs/benchmarks.md has the sweeps.
#include "search/walktuning.h"

#include <string>

#include "search/exception.h"
#include "search/kernels.h"

namespace cdist {

namespace {

using Kind = WalkSetting::Kind;

// clang-format off
#define CD_SETTING(field, kind, low, high, reason)                                        \
  WalkSetting{#field, Kind::kind, low, high, reason,                                      \
              [](const WalkTuning& t) { return static_cast<std::int64_t>(t.field); },      \
              [](WalkTuning& t, std::int64_t v) {                                         \
                t.field = static_cast<decltype(t.field)>(v);                              \
              }}
// clang-format on

constexpr std::int64_t Most = 0xFFFFFFFF;

// Each row carries two captureless lambdas that read and write its field through std::int64_t, so
// the bounds of an enum, a bool and a number are compared in one signed type. A Gate row takes the
// enum's own values, 0 Auto, 1 On, 2 Off: unlike a Switch, 0 does not turn the test off. Both
// bounds are inclusive. The order of the rows matters: CheckWalkTuning reports the first one that
// fails.
const WalkSetting Settings[] = {
    CD_SETTING(killerTests, Gate, 0, 2,
               "where few nodes die by them, the plain pass over the list is cheaper"),
    CD_SETTING(killerRareKills, Number, 1, Most,
               "one node in 64 killed pays for the tests: as the walk had it before"),
    CD_SETTING(coverTest, Gate, 0, 2, "a pass over the list per round: it must kill often"),
    CD_SETTING(coverMinChildren, Number, 0, 32,
               "below 2 viable children the test costs more than visiting them"),
    CD_SETTING(coverRounds, Number, 0, 32, "2 rounds, as the walk had them; each costs a pass"),
    CD_SETTING(coverShare, Number, 1, Most, "kept where it kills one node in 3 or more"),
    CD_SETTING(exactTest, Switch, 0, 1,
               "exact and cheap at the low heights: 1 to 6 steps a node on the average"),
    CD_SETTING(exactLeftOut, Number, 0, MaxExactLeftOut,
               "up to height 4; 5 and 6 gained nothing on the slow band"),
    CD_SETTING(restTest, Switch, 0, 1, "the later children tested once, all together"),
    CD_SETTING(restLeftOut, Number, 0, MaxExactLeftOut,
               "up to height 3, and never above exactLeftOut: their list is longer"),
    CD_SETTING(restMaxWords, Number, 0, Most,
               "128: the test reads at most MaxExactWords; more changed nothing measurable"),
    CD_SETTING(boundedSearch, Gate, 0, 2,
               "by shape where it saves more than it costs: 32/9, 31/8, 30/7 9-12% faster"),
    CD_SETTING(searchWords, Number, 0, MaxExactWords,
               "the most that demand: 256 with the large word sets, else 128"),
    CD_SETTING(searchBudget, Number, 1, Most,
               "2048 steps; a node it gives up on is walked, never wrongly closed"),
    CD_SETTING(searchProbeKills, Number, 1, Most,
               "1 kill in 32 walked anyway did best, and spared 32/16 and 30/12 the samples"),
    CD_SETTING(searchPaysProbeKills, Number, 1, Most,
               "1 in 256 where it pays: 1.5-4% fewer instructions than 32 on 30/12 to 26/8"),
    CD_SETTING(largeWordSets, Gate, 0, 2,
               "256 words a set: 9-15% faster at 28/8 to 32/8, 4-30% slower from distance 9"),
    CD_SETTING(largeSetsUpTo, Number, 0, 32, "distance 8 and less, where they pay"),
    CD_SETTING(childrenTest, Switch, 0, 1,
               "the children the same words rule out need no filter of their own"),
    CD_SETTING(listLeaves, Gate, 0, 2,
               "few open leaves judged by the whole list: 32/9 12-14% faster, 31/8 10-12%"),
    CD_SETTING(listShare, Number, 1, Most,
               "one listing in 2 within the cap: 32/9 and 32/10 9% faster than listing always"),
    CD_SETTING(listCap, Number, 1, MaxListedLeaves,
               "32 and 64 did the same, 16 2% and 8 5% less, 128 and 512 3-6% less"),
    CD_SETTING(listBudget, Number, 1, Most,
               "a node it settles needs no walk: 65536 made 30/12 24% faster, more no faster"),
    CD_SETTING(scanWork, Number, 0, Most,
               "a word read weighs 3 filter words: 4-5% better than 4 on 31/8 and 30/7"),
    CD_SETTING(stepWork, Number, 0, Most,
               "a step weighs 3 to 5 words; 30 or more kept the search from where it pays"),
    CD_SETTING(leafEnumerators, Switch, 0, 1,
               "the few leaves of heights 1 and 2 handed out without a walk below"),
    CD_SETTING(splitMinWords, Number, 0, Most,
               "32 to 128 the same (12-13% fewer instructions); below 64 small codes pay 2%"),
};

#undef CD_SETTING

}  // namespace

// Hands out a view of the static table, not a copy, so the span and the names in it stay valid
// while the program runs.
std::span<const WalkSetting> WalkSettings() {
  return Settings;
}

namespace {

// Shared by Set and CheckWalkTuning, so both refuse in the same words. With 33 for coverRounds it
// gives "The walk's setting coverRounds is 33, outside 0 to 32".
std::string OutOfRange(const WalkSetting& setting, std::int64_t value) {
  return "The walk's setting " + std::string(setting.name) + " is " + std::to_string(value) +
         ", outside " + std::to_string(setting.low) + " to " + std::to_string(setting.high);
}

}  // namespace

void WalkSetting::Set(WalkTuning& tuning, std::int64_t value) const {
  // The check must come before the cast in store. A -1 cast to a 32-bit unsigned field becomes
  // 4294967295, which equals Most, so a later CheckWalkTuning would take it as in range.
  if (value < low || value > high) throw Exception(OutOfRange(*this, value));
  // Within the row's range the cast to the field's own type loses nothing: 2 in a Gate field is
  // Off.
  store(tuning, value);
}

// Covers fields assigned directly, which never went through Set. Each row is judged alone, so
// relations between two settings are not looked at, and neither are the GateTuning records, which
// have no rows. With coverRounds at 40 and listCap at 0 the exception names coverRounds, the
// earlier row.
void CheckWalkTuning(const WalkTuning& tuning) {
  for (const WalkSetting& setting : Settings) {
    // scanWork and stepWork are 64-bit unsigned: a value of 2^63 or more turns negative here and
    // is still refused, being below 0.
    const std::int64_t value = setting.get(tuning);
    if (value < setting.low || value > setting.high) throw Exception(OutOfRange(setting, value));
  }
}

}  // namespace cdist
