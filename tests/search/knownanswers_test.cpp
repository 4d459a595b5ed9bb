// @brief Codes too wide to compare with the plain search on every run: their size, end and
// fingerprint, taken once from the plain search, checked against the fast one.
#include <gtest/gtest.h>

#include <ostream>

#include "search/codetable.h"
#include "searchtestutil.h"

namespace cdist {
namespace {

using testing::RunFast;
using testing::WordsHash;

struct KnownAnswer {
  std::uint32_t n;
  std::uint32_t d;
  std::uint32_t words;
  bool full;  // ended by the capacity failure
  std::uint64_t hash;
};

void PrintTo(const KnownAnswer& a, std::ostream* os) { *os << "N=" << a.n << " D=" << a.d; }

// From the plain search (minutes to an hour each), by WordsHash.
#ifdef CD_LONG_CASES
// Seconds each for the fast search on one thread: they run on every core.
constexpr KnownAnswer Answers[] = {
    {29, 7, 11149, false, 0xd24d327d905f16b1ull},  {29, 8, 6808, false, 0x04cb073999992ecdull},
    {30, 7, 16384, true, 0x07bc02e21ce176efull},   {30, 8, 11149, false, 0x8a593767545a4831ull},
    {30, 9, 1854, false, 0xfcafff42469edff3ull},   {31, 7, 16384, true, 0x993d8233a5d06ac6ull},
    {31, 8, 16384, true, 0xa2254d6babfe49c0ull},   {31, 9, 2940, false, 0x197c25264719b744ull},
    {31, 10, 1854, false, 0xe90498952e2a32bbull},  {32, 7, 16384, true, 0x6d43ec53f7d6a718ull},
    {32, 8, 16384, true, 0xf40778f4f60bb6f5ull},   {32, 9, 4700, false, 0x29038a29f4efd85bull},
    {32, 10, 2940, false, 0x43c86ee89ece77ffull},  {32, 11, 633, false, 0x9f6d97e6fabdc671ull},
};
constexpr unsigned Threads = 0;
#else
constexpr KnownAnswer Answers[] = {
    {26, 8, 4082, false, 0x8e9a8a77dbc7154cull}, {30, 12, 189, false, 0x3b6ba21c7e9adf64ull},
    {32, 16, 64, false, 0xda43b5c88c4c8805ull},
#ifndef CD_SANITIZED
    {28, 8, 4790, false, 0xa08b49af2334bed5ull}, {30, 10, 1176, false, 0x5439987ceda6354eull},
#endif
};
constexpr unsigned Threads = 1;
#endif

class Known : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(Known, FastSearchGivesThePlainResult) {
  const KnownAnswer& a = GetParam();
  SearchOptions options;
  options.threads = Threads;
  const testing::Outcome fast = RunFast(a.n, a.d, options);
  EXPECT_EQ(fast.words.size(), a.words);
  EXPECT_EQ(fast.failure, a.full ? CapacityMessage() : "");
  EXPECT_EQ(WordsHash(fast.words), a.hash);
}

// The word sets the walk would not choose for this distance: the large ones are otherwise
// never read where the distance is above 8, the small ones where many words demand.
TEST_P(Known, SameResultWithTheOtherWordSets) {
  const KnownAnswer& a = GetParam();
  SearchOptions options;
  options.threads = Threads;
  options.walk.largeWordSets = a.d <= options.walk.largeSetsUpTo ? Gate::Off : Gate::On;
  const testing::Outcome fast = RunFast(a.n, a.d, options);
  EXPECT_EQ(fast.words.size(), a.words);
  EXPECT_EQ(WordsHash(fast.words), a.hash);
}

INSTANTIATE_TEST_SUITE_P(Codes, Known, ::testing::ValuesIn(Answers),
                         [](const ::testing::TestParamInfo<KnownAnswer>& info) {
                           return "N" + std::to_string(info.param.n) + "D" +
                                  std::to_string(info.param.d);
                         });

#ifdef CD_LONG_CASES
// Dense codes of millions of words, past the window's limit: most candidates are kept, and
// the top of the tree holds most of the code. Taken from the search on one thread, which the
// plain search checks on the smaller codes.
struct DenseAnswer {
  std::uint32_t n;
  std::uint32_t d;
  std::uint32_t capacity;
  bool full;  // the capacity ended it; otherwise the code has exactly `capacity` words
  std::uint64_t hash;
};

void PrintTo(const DenseAnswer& a, std::ostream* os) {
  *os << "N=" << a.n << " D=" << a.d << " up to " << a.capacity << " words";
}

constexpr DenseAnswer DenseAnswers[] = {
    {32, 4, 1u << 21, true, 0x71bb671b348be3dfull},
    {28, 3, 1u << 20, true, 0x72cb7acee08621eeull},
    {24, 2, 1u << 22, true, 0x86a1bb7f0b3ab50dull},
    {26, 4, 1u << 20, false, 0x8ebe70b818b46c9dull},
    {32, 3, 1u << 20, true, 0x55535cb9c7ec6d7eull},
};

class Dense : public ::testing::TestWithParam<DenseAnswer> {};

TEST_P(Dense, EveryThreadCountGivesTheKnownCode) {
  const DenseAnswer& a = GetParam();
  for (unsigned threads : {1u, 2u, 5u, 0u}) {
    SearchOptions options;
    options.threads = threads;
    const testing::Outcome fast = RunFast(a.n, a.d, options, nullptr, {{}, a.capacity});
    EXPECT_EQ(fast.words.size(), a.capacity) << threads << " threads";
    EXPECT_EQ(fast.failure, a.full ? CapacityMessage(a.capacity) : "") << threads << " threads";
    EXPECT_EQ(WordsHash(fast.words), a.hash) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, Dense, ::testing::ValuesIn(DenseAnswers),
                         [](const ::testing::TestParamInfo<DenseAnswer>& info) {
                           return "N" + std::to_string(info.param.n) + "D" +
                                  std::to_string(info.param.d);
                         });
#endif

}  // namespace
}  // namespace cdist
