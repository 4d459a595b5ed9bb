// @brief The fast search on several threads: the same result as on one, commits that
// interleave with the slices a lot, the capacity limit, and a stop after k polls.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "search/exception.h"
#include "search/fastsearch.h"
#include "searchtestutil.h"

namespace cdist {
namespace {

using testing::KernelLabel;
using testing::MachineKernels;
using testing::Outcome;
using testing::PairwiseApart;
using testing::RunFast;
using testing::RunPlain;
using testing::SameOutcome;

#ifdef CD_SANITIZED
constexpr std::uint32_t WidestCompared = 14;
#else
constexpr std::uint32_t WidestCompared = 17;
#endif

SearchOptions Threads(unsigned threads, Kernel kernel = Kernel::Auto, std::uint64_t slice = 0) {
  SearchOptions options;
  options.threads = threads;
  options.kernel = kernel;
  options.sliceCandidates = slice;
  return options;
}

class EveryDistance : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(EveryDistance, ThreadsMatchPlain) {
  const std::uint32_t n = GetParam();
  for (std::uint32_t d = 1; d <= n; ++d) {
    const Outcome plain = RunPlain(n, d);
    for (Kernel kernel : MachineKernels()) {
      // Slices of a few candidates: many commits, each against words a few slices old.
      for (const auto& [threads, slice] : {std::pair{2u, 5u}, {4u, 31u}, {7u, 200u}}) {
        EXPECT_TRUE(SameOutcome(plain, RunFast(n, d, Threads(threads, kernel, slice))))
            << "N=" << n << " D=" << d << " " << KernelLabel(kernel) << " threads " << threads
            << " slice " << slice;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, EveryDistance, ::testing::Range(1u, WidestCompared + 1),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           return "N" + std::to_string(info.param);
                         });

// Wider codes, where the plain search would take too long: one thread is the reference.
TEST(WiderCodes, AllCoresMatchOneThread) {
  struct Case {
    std::uint32_t n, d;
  };
#ifdef CD_SANITIZED
  const Case cases[] = {{18, 5}, {20, 9}};
#else
  const Case cases[] = {{21, 4}, {24, 8}, {25, 11}, {26, 13}, {28, 20}, {32, 30}};
#endif
  for (const Case c : cases) {
    const Outcome one = RunFast(c.n, c.d, Threads(1));
    EXPECT_TRUE(SameOutcome(one, RunFast(c.n, c.d, Threads(0)))) << c.n << " " << c.d;
    EXPECT_TRUE(SameOutcome(one, RunFast(c.n, c.d, Threads(5, Kernel::Auto, 1000))))
        << c.n << " " << c.d;
  }
}

// Start words of both parities and tables past the window's 16384 words, on threads.
TEST(StartAndCapacity, ThreadsMatchPlain) {
  struct Case {
    std::uint32_t n, d;
    testing::SearchStart start;
  };
#ifdef CD_SANITIZED
  const Case cases[] = {{14, 4, {{0x7, 0x78}}}, {16, 2, {{}, 40000}}, {14, 3, {{0x3}, 20000}}};
#else
  const Case cases[] = {{17, 4, {{0x7, 0x78}}}, {18, 5, {{0x1F, 0x3FF00}}},
                        {16, 2, {{}, 40000}},   {20, 3, {{}, 100000}},
                        {20, 3, {{}, 20000}},   {17, 3, {{0x3}, 20000}}};
#endif
  for (const Case& c : cases) {
    const Outcome plain = RunPlain(c.n, c.d, c.start);
    for (const auto& [threads, slice] : {std::pair{3u, 40u}, {6u, 0u}}) {
      EXPECT_TRUE(SameOutcome(
          plain, RunFast(c.n, c.d, Threads(threads, Kernel::Auto, slice), nullptr, c.start)))
          << "N=" << c.n << " D=" << c.d << " threads " << threads;
    }
  }
}

// Past 2^16 words, where the plain search takes too long: one thread is the reference.
TEST(StartAndCapacity, PastSixtyFiveThousandWordsThreadsMatchOneThread) {
  struct Case {
    std::uint32_t n, d;
    testing::SearchStart start;
  };
#ifdef CD_SANITIZED
  const Case cases[] = {{18, 2, {{}, 70000}}};
#else
  const Case cases[] = {{22, 3, {{}, 200000}}, {18, 2, {{}, 100000}}, {21, 2, {{0x1}, 300000}}};
#endif
  for (const Case& c : cases) {
    const Outcome one = RunFast(c.n, c.d, Threads(1), nullptr, c.start);
    ASSERT_GT(one.words.size(), 65536u);
    // Slices of 40000 keep more survivors than a slice has room for where most candidates are
    // kept: the rest of each goes the sequential way.
    for (const auto& [threads, slice] : {std::pair{0u, 0u}, {4u, 5000u}, {3u, 40000u}}) {
      EXPECT_TRUE(SameOutcome(
          one, RunFast(c.n, c.d, Threads(threads, Kernel::Auto, slice), nullptr, c.start)))
          << "N=" << c.n << " D=" << c.d << " threads " << threads << " slice " << slice;
    }
  }
}

// Dense codes: most candidates are kept, the top of the tree holds most of the code, and each
// slice goes on from the lists its thread's last one left. The pass compares itself with one
// thread walking alone never, at every chance, or as it does by default.
TEST(DenseCodes, ThreadsMatchOneThreadWhereverThePassWalksAlone) {
  struct Case {
    std::uint32_t n, d, capacity;
  };
#ifdef CD_SANITIZED
  const Case cases[] = {{16, 3, 3000}, {16, 2, 20000}};
#else
  const Case cases[] = {{20, 3, 100000}, {22, 4, 150000}, {20, 2, 300000}, {26, 4, 1u << 19},
                        {28, 3, 1u << 18}};
#endif
  struct Run {
    unsigned threads;
    std::uint64_t slice;
    std::int64_t aloneAfterNs;
  };
  for (const Case& c : cases) {
    const testing::SearchStart start{{}, c.capacity};
    const Outcome one = RunFast(c.n, c.d, Threads(1), nullptr, start);
    for (const Run& r : {Run{4, 0, -1}, Run{5, 0, 1}, Run{3, 0, 10'000'000}, Run{6, 300, -1},
                         Run{2, 50, 1}}) {
      SearchOptions options = Threads(r.threads, Kernel::Auto, r.slice);
      options.aloneProbeAfterNs = r.aloneAfterNs;
      EXPECT_TRUE(SameOutcome(one, RunFast(c.n, c.d, options, nullptr, start)))
          << "N=" << c.n << " D=" << c.d << " threads " << r.threads << " slice " << r.slice
          << " alone after " << r.aloneAfterNs << " ns";
    }
  }
}

TEST(Capacity, LimitAtTheSameCandidateOnThreads) {
  struct Case {
    std::uint32_t n, d;
  };
#ifdef CD_SANITIZED
  const Case cases[] = {{14, 1}, {15, 1}, {16, 2}};
#else
  const Case cases[] = {{14, 1}, {15, 1}, {16, 2}, {32, 1}};
#endif
  for (const Case c : cases) {
#ifdef CD_SANITIZED
    // The plain search compares 16384 words with each other: too slow here, and one thread
    // is checked against it in the search tests.
    const Outcome reference = RunFast(c.n, c.d, Threads(1));
#else
    const Outcome reference = RunPlain(c.n, c.d);
#endif
    for (const auto& [threads, slice] : {std::pair{3u, 64u}, {8u, 0u}}) {
      EXPECT_TRUE(
          SameOutcome(reference, RunFast(c.n, c.d, Threads(threads, Kernel::Auto, slice))))
          << c.n << " " << c.d << " threads " << threads;
    }
  }
}

// Stands in for the window's timer, only faster: keeps setting the flag while the search runs.
// The flag starts set, so the first poll comes at the first chance.
class Ticker {
 public:
  Ticker()
      : thread_([this] {
          while (!stop_.load()) {
            pending_.store(1, std::memory_order_relaxed);
            std::this_thread::yield();
          }
        }) {}
  ~Ticker() {
    stop_.store(true);
    thread_.join();
  }
  std::atomic<std::uint8_t>* Flag() { return &pending_; }

 private:
  std::atomic<std::uint8_t> pending_{1};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A pump that lets k - 1 polls pass and raises Stop's failure at the k-th. It also counts the
// polls in which the table grew while the pump ran: the window's handlers may read the table
// then, so no thread may commit meanwhile.
struct StopAfter {
  int k;
  int polls = 0;
  int tableMoved = 0;
  ProgressPoll Poll(std::atomic<std::uint8_t>* flag) {
    ProgressPoll poll;
    poll.pending = flag;
    poll.pumpMessages = [this] {
      const std::uint32_t before = testing::TestTable().count;
      for (int i = 0; i < 100; ++i) std::this_thread::yield();
      if (testing::TestTable().count != before) ++tableMoved;
      if (++polls == k) throw Exception("Process stopped!");
    };
    return poll;
  }
};

TEST(Stop, AfterKPollsTheTableIsAPrefixOfTheResult) {
  // Large enough that even a sanitized build polls more than 30 times before the end.
  const std::uint32_t n = 20, d = 5;
  const Outcome full = RunFast(n, d, Threads(1));
  for (unsigned threads : {1u, 4u}) {
    for (int k : {1, 2, 5, 30}) {
      Ticker ticker;
      StopAfter stop{k};
      const ProgressPoll poll = stop.Poll(ticker.Flag());
      const Outcome stopped = RunFast(n, d, Threads(threads, Kernel::Auto, 97), &poll);
      EXPECT_EQ(stop.tableMoved, 0) << "threads " << threads << " k " << k;
      if (stopped.failure.empty()) {
        // The ticker's thread got too little time for k polls: a whole search, then.
        ASSERT_GT(k, 1) << "threads " << threads;
        EXPECT_LT(stop.polls, k);
        EXPECT_TRUE(SameOutcome(full, stopped));
        continue;
      }
      ASSERT_EQ(stopped.failure, "Process stopped!");
      EXPECT_EQ(stop.polls, k);
      ASSERT_LE(stopped.words.size(), full.words.size());
      EXPECT_TRUE(std::equal(stopped.words.begin(), stopped.words.end(), full.words.begin()))
          << "threads " << threads << " k " << k;
      EXPECT_TRUE(PairwiseApart(stopped.words, d));
    }
    // No worker is left behind: the next search runs to its end as usual.
    EXPECT_TRUE(SameOutcome(full, RunFast(n, d, Threads(threads, Kernel::Auto, 97))));
  }
}

// A library user's two searches, started at the same moment on two threads, each with a table
// of its own. Each test runs in a fresh process, so these are the run's first searches and
// meet in everything a first search sets up.
TEST(TwoSearches, AtOnceEachGetsWhatItGetsAlone) {
  struct Case {
    std::uint32_t n, d;
    SearchOptions options;
  };
  const Case cases[] = {{17, 4, Threads(1)}, {18, 5, Threads(3, Kernel::Auto, 64)}};
  std::vector<std::unique_ptr<CodeTable>> tables;
  std::vector<std::string> failures(std::size(cases));
  std::atomic<unsigned> waiting{static_cast<unsigned>(std::size(cases))};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    tables.push_back(std::make_unique<CodeTable>());
    threads.emplace_back([&, i] {
      waiting.fetch_sub(1);
      while (waiting.load() != 0) std::this_thread::yield();
      try {
        RunSearch(*tables[i], cases[i].n, cases[i].d, nullptr, cases[i].options);
      } catch (const Exception& e) {
        failures[i] = e.what();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Outcome together{
        std::vector<std::uint32_t>(tables[i]->words, tables[i]->words + tables[i]->count),
        failures[i]};
    EXPECT_TRUE(SameOutcome(RunFast(cases[i].n, cases[i].d, Threads(1)), together))
        << cases[i].n << " " << cases[i].d;
  }
}

}  // namespace
}  // namespace cdist
