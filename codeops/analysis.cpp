// @brief What a code is: its distances and weights over all pairs.
#include "codeops/analysis.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <exception>
#include <mutex>
#include <vector>

#include "search/fastsearch.h"
#include "search/kernels.h"
#include "search/threadpool.h"

namespace cdist {

namespace {

// Below this many words the pairs take less time than starting the threads.
constexpr std::uint32_t ParallelMinWords = 2048;
// Rows of the pair triangle per claim: about a million pairs, a fraction of a millisecond.
constexpr std::uint64_t PairsPerClaim = 1u << 20;

std::string ProgressLine(std::uint32_t elapsedSeconds, std::uint32_t percent) {
  // Two ten-digit numbers and the fixed text come to 48 characters, so 64 leaves room for the
  // terminating zero.
  char text[64];
  std::snprintf(text, sizeof text, "Time: %u s.  Compared pairs: %u%%", elapsedSeconds, percent);
  return text;
}

// All pairs (i, j), i < j, row by row; rows are claimed in chunks by every thread.
class PairScan {
 public:
  // Rows per claim shrink as the code grows: 16384 words give 2^20 / 16384 = 64 rows. The inner
  // max avoids dividing by zero for an empty code, the outer one keeps a claim from being zero
  // rows, with which next_ would not advance. The words and the kernel are held by pointer and
  // reference and must outlive the scan.
  PairScan(const std::uint32_t* words, std::uint32_t n, const KernelOps& kernel)
      : words_(words),
        n_(n),
        kernel_(kernel),
        rowsPerClaim_(static_cast<std::uint32_t>(
            std::max<std::uint64_t>(1, PairsPerClaim / std::max(n, 1u)))),
        nearest_(n, PairDistanceNone) {}

  // The calling thread works beside threads - 1 helpers and is the one that polls, so the poll's
  // callbacks run on the caller's thread. Counts and RowNearest are complete once this returns
  // normally.
  void Run(unsigned threads, const ProgressPoll* poll) {
    if (threads <= 1 || n_ < ParallelMinWords) {
      Work(poll);
      return;
    }
    ThreadPool& pool = ThreadPool::Shared();
    const unsigned started = pool.Start(threads - 1, [this](unsigned) { Work(nullptr); });
    // The rows go to whoever claims them: without helpers the calling thread takes them all.
    if (started == 0 && poll != nullptr && poll->noWorkerThreads) poll->noWorkerThreads();
    try {
      Work(poll);
    } catch (...) {
      // The helpers use this object's members, so they must be stopped and joined before the
      // exception unwinds past the scan's owner.
      stop_.store(true);
      pool.Join();
      throw;
    }
    pool.Join();
  }

  const std::array<std::uint64_t, 33>& Counts() const { return counts_; }
  // The smallest distance above 0 over the pairs whose first position is i.
  std::uint32_t RowNearest(std::uint32_t i) const { return nearest_[i]; }

 private:
  // Each thread tallies into its own array and takes the lock once at the end, so the counting
  // loop needs no shared writes to counts_. A throw skips that merge and leaves the totals
  // incomplete.
  void Work(const ProgressPoll* poll) {
    std::array<std::uint64_t, 33> mine{};
    try {
      while (!stop_.load(std::memory_order_relaxed)) {
        // The atomic add hands every row to exactly one thread. That is why nearest_[i] can be
        // written without a lock.
        const std::uint32_t first = next_.fetch_add(rowsPerClaim_);
        if (first >= n_) break;
        // The sum is taken in 64 bits so that a claim near the top of the range cannot wrap below
        // n_.
        const std::uint32_t last =
            std::min<std::uint64_t>(n_, std::uint64_t{first} + rowsPerClaim_);
        std::uint64_t pairs = 0;
        for (std::uint32_t i = first; i < last; ++i) {
          std::uint32_t row[33] = {};
          // Row i pairs with the words after it: for four words the rows hold 3, 2, 1 and 0 pairs,
          // 6 in total.
          const std::uint32_t rest = n_ - 1 - i;
          nearest_[i] = kernel_.pairDistances(words_[i], words_ + i + 1, rest, row);
          for (std::uint32_t k = 0; k < 33; ++k) mine[k] += row[k];
          pairs += rest;
        }
        done_.fetch_add(pairs, std::memory_order_relaxed);
        if (ProgressDue(poll)) Poll(*poll);
      }
    } catch (...) {
      // Makes the other threads quit before their next claim; a chunk already begun is finished
      // first.
      stop_.store(true);
      throw;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::uint32_t k = 0; k < 33; ++k) counts_[k] += mine[k];
  }

  void Poll(const ProgressPoll& poll) {
    if (poll.pumpMessages) poll.pumpMessages();
    // Without a clock the start time stands in, so the elapsed time shows as 0.
    const std::uint32_t now = poll.tickCount ? poll.tickCount() : poll.searchStartTime;
    // Widening before the multiplication keeps the product in 64 bits. With no words or one word
    // the total is 0, which is shown as 100 percent instead of dividing by it.
    const std::uint64_t total = std::uint64_t{n_} * (n_ - 1) / 2;
    const std::uint64_t done = done_.load(std::memory_order_relaxed);
    const auto percent = static_cast<std::uint32_t>(total == 0 ? 100 : done * 100 / total);
    if (poll.showProgress)
      poll.showProgress(ProgressLine((now - poll.searchStartTime) / 1000u, percent));
    if (poll.pending) poll.pending->store(0, std::memory_order_relaxed);
  }

  const std::uint32_t* words_;
  const std::uint32_t n_;
  const KernelOps& kernel_;
  const std::uint32_t rowsPerClaim_;
  std::vector<std::uint8_t> nearest_;
  std::atomic<std::uint32_t> next_{0};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::array<std::uint64_t, 33> counts_{};
};

// 0 held and as many distinct words as their span has: the span is then the code.
bool IsLinear(const std::vector<std::uint32_t>& distinct) {
  // The list is sorted and unsigned, so a 0 can only stand in front.
  if (distinct.empty() || distinct.front() != 0) return false;
  std::uint32_t basis[32] = {};  // basis[b]: a vector whose highest bit is b
  std::uint32_t rank = 0;
  // Gaussian elimination over XOR: a word is reduced by the basis vectors from its highest bit
  // down, and what is left with a new highest bit joins the basis. For 0, 3, 5, 6 the 3 and 5 join
  // and 6 ^ 5 ^ 3 is 0, so the rank is 2 and the four words match 2^2: linear. For 0, 1, 2, 4 the
  // rank is 3 and 8 is not 4.
  for (std::uint32_t v : distinct) {
    for (int b = 31; b >= 0 && v != 0; --b) {
      if (((v >> b) & 1u) == 0) continue;
      if (basis[b] == 0) {
        basis[b] = v;
        ++rank;
        break;
      }
      v ^= basis[b];
    }
  }
  // The rank test comes first because shifting by 32 is undefined where size_t has 32 bits; a
  // 32-bit word count cannot reach 2^32 anyway.
  return rank < 32 && distinct.size() == (std::size_t{1} << rank);
}

std::string Distribution(const std::array<std::uint64_t, 33>& counts) {
  std::string text;
  for (std::uint32_t k = 0; k < counts.size(); ++k) {
    // Values that do not occur are left out, so one word of weight 0 and three of weight 2 read
    // "0:1 2:3".
    if (counts[k] == 0) continue;
    text += (text.empty() ? "" : " ") + std::to_string(k) + ":" + std::to_string(counts[k]);
  }
  return text;
}

}  // namespace

CodeAnalysis AnalyseCode(const CodeTable& table, const ProgressPoll* poll,
                         const SearchOptions& options) {
  CodeAnalysis a;
  a.bits = table.width;
  a.words = table.count;
  const std::uint32_t* words = table.words;
  const std::uint32_t n = table.count;
  for (std::uint32_t i = 0; i < n; ++i) ++a.weights[std::popcount(words[i])];

  // Sorting works on a copy because the closest pair is defined by the positions in the table.
  std::vector<std::uint32_t> distinct(words, words + n);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  a.duplicates = n - static_cast<std::uint32_t>(distinct.size());
  a.linear = IsLinear(distinct);

  const KernelOps& kernel = KernelFor(options.kernel);
  PairScan scan(words, n, kernel);
  const unsigned threads =
      std::min(options.threads == 0 ? AllCores() : options.threads, MaxSearchThreads);
  scan.Run(threads, poll);
  std::copy(scan.Counts().begin(), scan.Counts().end(), a.distances.begin());

  // Starts at 1 because distance 0 comes from duplicates, which do not count towards the minimum.
  for (std::uint32_t k = 1; k < 33; ++k) {
    if (a.distances[k] != 0) {
      a.minimumDistance = k;
      break;
    }
  }
  // The per-row minimum finds the first row that reaches the minimum distance, and only that row
  // is compared again. Ascending i and then j give the smallest positions, as the header promises.
  if (a.minimumDistance) {
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
      if (scan.RowNearest(i) != *a.minimumDistance) continue;
      for (std::uint32_t j = i + 1; j < n; ++j) {
        if (static_cast<std::uint32_t>(std::popcount(words[i] ^ words[j])) == *a.minimumDistance) {
          a.closestPair = {words[i], words[j]};
          break;
        }
      }
      break;
    }
  }
  return a;
}

std::string AnalysisReport(const CodeAnalysis& a) {
  // The functions run only when a minimum distance exists, and that is at least 1, so d - 1 cannot
  // wrap. Distance 4 gives detects 3 and corrects 1.
  const auto value = [&a](std::uint32_t (*of)(std::uint32_t)) {
    return a.minimumDistance ? std::to_string(of(*a.minimumDistance)) : std::string("-");
  };
  std::string report;
  const auto line = [&report](const char* key, const std::string& text) {
    report += key;
    // An empty distribution, as for a table without words, gives "key:" with no trailing blank.
    report += text.empty() ? ":" : ": " + text;
    report += "\n";
  };
  line("bits", std::to_string(a.bits));
  line("words", std::to_string(a.words));
  line("duplicates", std::to_string(a.duplicates));
  line("minimum distance", value([](std::uint32_t d) { return d; }));
  line("closest pair", a.minimumDistance ? std::to_string(a.closestPair.first) + " " +
                                               std::to_string(a.closestPair.second)
                                         : "-");
  line("detects", value([](std::uint32_t d) { return d - 1; }));
  line("corrects", value([](std::uint32_t d) { return (d - 1) / 2; }));
  line("linear", a.linear ? "yes" : "no");
  line("weight distribution", Distribution(a.weights));
  line("distance distribution", Distribution(a.distances));
  return report;
}

}  // namespace cdist
