// @brief What a code is: its distances and weights over all pairs.
#include "codeops/analysis.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "codeops/availablememory.h"
#include "codeops/zeroedmemory.h"
#include "search/fastsearch.h"
#include "search/pairdistances.h"
#include "search/parallelrun.h"

namespace cdist {

namespace {

// Below this many words the pairs take less time than starting the threads.
constexpr std::uint32_t ParallelMinWords = 2048;
// Rows of the pair triangle per claim: about a million pairs, a fraction of a millisecond.
constexpr std::uint64_t PairsPerClaim = 1u << 20;

// What a step of each way costs, in pairs of the AVX-512 kernel on one thread (a pair about
// 0.4 ns on a Zen 5): a butterfly of the transform with its share of the passes over memory
// (0.25 ns), and a probe of a bitmap of the code's words out of cache. The pairs gain as many
// times as there are threads, the transform, bound by memory, about twice at most.
constexpr double ButterflyCost = 0.6;
constexpr double TransformThreadGain = 2;
constexpr double ProbeCost = 16;
// Without an answer on the memory available, counters up to this size are taken.
constexpr std::uint64_t UnknownMemoryTransformBytes = 256u << 20;

// The transform's passes: levels below this are done a block of 2^BlockLevels counters at a
// time (16 KiB, in the first-level cache), the others GroupLevels at a time on strips of
// StripCounters counters of each of the 2^GroupLevels rows copied together.
constexpr std::uint32_t BlockLevels = 12;
constexpr std::uint32_t GroupLevels = 8;
constexpr std::uint32_t StripCounters = 32;
// Sums of up to this many squares of counters (each below 2^52) fit in 64 bits.
constexpr std::uint32_t SquareSumLevels = 11;

__extension__ typedef __int128 Int128;

// The weights of the numbers below 2^SquareSumLevels, as the CPU may lack a popcount.
constexpr auto LowWeights = [] {
  std::array<std::uint8_t, 1u << SquareSumLevels> weights{};
  for (std::uint32_t u = 0; u < weights.size(); ++u)
    weights[u] = static_cast<std::uint8_t>(std::popcount(u));
  return weights;
}();

std::string ProgressLine(std::uint32_t elapsedSeconds, std::uint32_t percent) {
  // Two ten-digit numbers and the fixed text come to 48 characters, so 64 leaves room for the
  // terminating zero.
  char text[64];
  std::snprintf(text, sizeof text, "Time: %u s.  Compared pairs: %u%%", elapsedSeconds, percent);
  return text;
}

// The share of the work done, shown by the calling thread's polls.
class Share {
 public:
  explicit Share(std::uint64_t total) : total_(total) {}
  void Add(std::uint64_t done) { done_.fetch_add(done, std::memory_order_relaxed); }
  void Poll(const ProgressPoll& poll) const {
    if (poll.pumpMessages) poll.pumpMessages();
    const std::uint32_t now = poll.tickCount ? poll.tickCount() : poll.searchStartTime;
    const std::uint64_t done = std::min(total_, done_.load(std::memory_order_relaxed));
    const auto percent = static_cast<std::uint32_t>(total_ == 0 ? 100 : done * 100 / total_);
    if (poll.showProgress)
      poll.showProgress(ProgressLine((now - poll.searchStartTime) / 1000u, percent));
    if (poll.showShare)
      poll.showShare(total_ == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total_));
    if (poll.pending) poll.pending->store(0, std::memory_order_relaxed);
  }

 private:
  const std::uint64_t total_;
  std::atomic<std::uint64_t> done_{0};
};

// All pairs (i, j), i < j, row by row; rows are claimed in chunks by every thread.
class PairScan {
 public:
  PairScan(const std::uint32_t* words, std::uint32_t n, PairDistancesFunction kernel)
      : words_(words),
        n_(n),
        kernel_(kernel),
        rowsPerClaim_(static_cast<std::uint32_t>(
            std::max<std::uint64_t>(1, PairsPerClaim / std::max(n, 1u)))),
        nearest_(n, NoPairDistance),
        share_(std::uint64_t{n} * (n - (n != 0)) / 2) {}

  void Run(unsigned threads, const ProgressPoll* poll) {
    RunOnThreads(n_ < ParallelMinWords ? 1 : threads, poll, stop_,
                 [this](const ProgressPoll* p) { Work(p); });
  }

  const std::array<std::uint64_t, 33>& Counts() const { return counts_; }
  // The smallest distance above 0 over the pairs whose first position is i.
  std::uint32_t RowNearest(std::uint32_t i) const { return nearest_[i]; }

 private:
  void Work(const ProgressPoll* poll) {
    std::array<std::uint64_t, 33> mine{};
    while (!stop_.load(std::memory_order_relaxed)) {
      const std::uint32_t first = next_.fetch_add(rowsPerClaim_);
      if (first >= n_) break;
      const std::uint32_t last = std::min<std::uint64_t>(n_, std::uint64_t{first} + rowsPerClaim_);
      std::uint64_t pairs = 0;
      for (std::uint32_t i = first; i < last; ++i) {
        std::uint32_t row[33] = {};
        const std::uint32_t rest = n_ - 1 - i;
        nearest_[i] = kernel_(words_[i], words_ + i + 1, rest, row);
        for (std::uint32_t k = 0; k < 33; ++k) mine[k] += row[k];
        pairs += rest;
      }
      share_.Add(pairs);
      if (ProgressDue(poll)) share_.Poll(*poll);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::uint32_t k = 0; k < 33; ++k) counts_[k] += mine[k];
  }

  const std::uint32_t* words_;
  const std::uint32_t n_;
  const PairDistancesFunction kernel_;
  const std::uint32_t rowsPerClaim_;
  std::vector<std::uint8_t> nearest_;
  Share share_;
  std::atomic<std::uint32_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::array<std::uint64_t, 33> counts_{};
};

std::uint64_t TransformBytes(std::uint32_t bits) { return std::uint64_t{4} << bits; }

// The pairs at each distance from the Walsh-Hadamard transform F of the words' multiplicities
// f: the ordered pairs of positions whose words differ by x number A(x) = sum over a of
// f(a) f(a ^ x), whose transform is F^2. Summed over the x of weight k, the inverse transform
// becomes sum over u of F(u)^2 K_k(|u|) / 2^N, with K_k the Krawtchouk polynomial, so only the
// 33 sums of F(u)^2 by the weight of u are needed. |F(u)| is at most the count of words, below
// 2^31: every counter fits in 32 bits at every level.
class Transform {
 public:
  // Throws std::bad_alloc where the counters cannot be had.
  explicit Transform(std::uint32_t bits)
      : bits_(bits),
        size_(std::uint64_t{1} << bits),
        counters_(static_cast<std::int32_t*>(AllocateZeroed(TransformBytes(bits))),
                  Free{TransformBytes(bits)}) {
    // Fresh zero pages from the system instead of clearing a gigabyte here, in large pages
    // where it has them: the threads would otherwise queue for a quarter million page faults.
    if (!counters_) throw std::bad_alloc();
  }

  // The distances of all unordered pairs of positions of words[0 .. n - 1].
  // distinct: set to the count of distinct words, which the counters give on the way.
  std::array<std::uint64_t, 33> Distances(const std::uint32_t* words, std::uint32_t n,
                                          unsigned threads, const ProgressPoll* poll,
                                          std::uint32_t& distinct) {
    Share share((groups_ + 2) * size_ + n);
    distinct = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      distinct += counters_[words[i]]++ == 0;
      if (i % 65536 == 65535 && ProgressDue(poll)) {
        share.Add(65536);
        share.Poll(*poll);
      }
    }
    const std::uint32_t blockLevels = std::min(bits_, BlockLevels);
    std::vector<std::uint32_t> groups;  // the lowest level of each group above the blocks
    for (std::uint32_t level = blockLevels; level < bits_; level += GroupLevels)
      groups.push_back(level);
    if (bits_ < 16) threads = 1;

    std::atomic<bool> stop{false};
    RunPass(threads, poll, stop, share, std::uint64_t{1} << blockLevels,
            [this, blockLevels](std::uint64_t first) { TransformBlock(first, blockLevels); });
    for (std::uint32_t level : groups) {
      const std::uint32_t levels = std::min(GroupLevels, bits_ - level);
      // A part of StripCounters rows of 2^levels counters: the strip that starts at
      // first / 2^levels among the counters of the pass's first row of each group.
      RunPass(threads, poll, stop, share, std::uint64_t{StripCounters} << levels,
              [this, level, levels](std::uint64_t first) {
                TransformStrip(first >> levels, level, levels);
              });
    }
    std::array<Int128, 33> squares{};  // sum of F(u)^2 over the u of each weight
    std::mutex mutex;
    RunPass(threads, poll, stop, share, std::uint64_t{1} << std::min(bits_, SquareSumLevels),
            [this, &squares, &mutex](std::uint64_t first) { AddSquares(first, squares, mutex); });
    return FromSquares(squares, n);
  }

 private:
  // Claims parts of `each` counters until none is left; run(first) handles counters
  // first .. first + each - 1 of the pass's own order.
  void RunPass(unsigned threads, const ProgressPoll* poll, std::atomic<bool>& stop, Share& share,
               std::uint64_t each, const std::function<void(std::uint64_t)>& run) {
    std::atomic<std::uint64_t> next{0};
    const std::uint64_t size = size_;
    RunOnThreads(threads, poll, stop, [&](const ProgressPoll* p) {
      while (!stop.load(std::memory_order_relaxed)) {
        const std::uint64_t first = next.fetch_add(each);
        if (first >= size) break;
        run(first);
        share.Add(each);
        if (ProgressDue(p)) share.Poll(*p);
      }
    });
  }

  // Levels 0 .. levels - 1 on counters first .. first + 2^levels - 1.
  void TransformBlock(std::uint64_t first, std::uint32_t levels) {
    std::int32_t* x = counters_.get() + first;
    const std::uint32_t size = 1u << levels;
    std::uint32_t h = 1;
    if (levels >= 3) {
      // The three lowest levels eight counters at a time, whose loops would be too short for
      // vectors.
      for (std::uint32_t i = 0; i < size; i += 8) {
        std::int32_t* y = x + i;
        const std::int32_t a0 = y[0] + y[1], a1 = y[0] - y[1], a2 = y[2] + y[3], a3 = y[2] - y[3];
        const std::int32_t a4 = y[4] + y[5], a5 = y[4] - y[5], a6 = y[6] + y[7], a7 = y[6] - y[7];
        const std::int32_t b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
        const std::int32_t b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;
        y[0] = b0 + b4;
        y[1] = b1 + b5;
        y[2] = b2 + b6;
        y[3] = b3 + b7;
        y[4] = b0 - b4;
        y[5] = b1 - b5;
        y[6] = b2 - b6;
        y[7] = b3 - b7;
      }
      h = 8;
    }
    for (; h < size; h *= 2) {
      for (std::uint32_t i = 0; i < size; i += 2 * h) {
        for (std::uint32_t j = i; j < i + h; ++j) {
          const std::int32_t a = x[j];
          const std::int32_t b = x[j + h];
          x[j] = a + b;
          x[j + h] = a - b;
        }
      }
    }
  }

  // Levels level .. level + levels - 1 on the 2^levels rows of a strip: the counters
  // high + r 2^level + low .. + StripCounters - 1, for r = 0 .. 2^levels - 1, where strip is
  // high + low with low below 2^level. The rows are copied together first, as their stride of
  // a power of two would have them all share a few cache sets.
  void TransformStrip(std::uint64_t strip, std::uint32_t level, std::uint32_t levels) {
    const std::uint64_t low = strip & ((std::uint64_t{1} << level) - 1);
    const std::uint64_t high = (strip - low) << levels;
    std::int32_t* base = counters_.get() + high + low;
    const std::uint64_t stride = std::uint64_t{1} << level;
    const std::uint32_t rows = 1u << levels;
    alignas(64) std::int32_t rowsCopy[StripCounters << GroupLevels];
    for (std::uint32_t r = 0; r < rows; ++r)
      std::copy_n(base + r * stride, StripCounters, rowsCopy + r * StripCounters);
    for (std::uint32_t h = 1; h < rows; h *= 2) {
      for (std::uint32_t i = 0; i < rows; i += 2 * h) {
        for (std::uint32_t r = i; r < i + h; ++r) {
          std::int32_t* a = rowsCopy + r * StripCounters;
          std::int32_t* b = a + h * StripCounters;
          for (std::uint32_t c = 0; c < StripCounters; ++c) {
            const std::int32_t p = a[c];
            const std::int32_t q = b[c];
            a[c] = p + q;
            b[c] = p - q;
          }
        }
      }
    }
    for (std::uint32_t r = 0; r < rows; ++r)
      std::copy_n(rowsCopy + r * StripCounters, StripCounters, base + r * stride);
  }

  void AddSquares(std::uint64_t first, std::array<Int128, 33>& squares, std::mutex& mutex) {
    const std::uint32_t levels = std::min(bits_, SquareSumLevels);
    std::uint64_t sums[SquareSumLevels + 1] = {};
    const std::int32_t* x = counters_.get() + first;
    for (std::uint32_t u = 0; u < (1u << levels); ++u) {
      const std::int64_t f = x[u];
      sums[LowWeights[u]] += static_cast<std::uint64_t>(f * f);
    }
    const auto above = static_cast<std::uint32_t>(std::popcount(first));
    std::lock_guard<std::mutex> lock(mutex);
    for (std::uint32_t k = 0; k <= levels; ++k) squares[above + k] += sums[k];
  }

  std::array<std::uint64_t, 33> FromSquares(const std::array<Int128, 33>& squares,
                                            std::uint32_t n) const {
    const std::uint32_t N = bits_;
    std::int64_t choose[33][33] = {};
    for (std::uint32_t a = 0; a <= N; ++a) {
      choose[a][0] = 1;
      for (std::uint32_t b = 1; b <= a; ++b) choose[a][b] = choose[a - 1][b - 1] + choose[a - 1][b];
    }
    std::array<std::uint64_t, 33> distances{};
    for (std::uint32_t k = 0; k <= N; ++k) {
      Int128 sum = 0;  // 2^N times the ordered pairs at distance k
      for (std::uint32_t j = 0; j <= N; ++j) {
        Int128 krawtchouk = 0;
        for (std::uint32_t i = 0; i <= std::min(j, k); ++i) {
          if (k - i > N - j) continue;
          const Int128 term = Int128{choose[j][i]} * choose[N - j][k - i];
          krawtchouk += i % 2 == 0 ? term : -term;
        }
        sum += squares[j] * krawtchouk;
      }
      Int128 ordered = sum >> N;
      if (k == 0) ordered -= n;  // each position with itself
      distances[k] = static_cast<std::uint64_t>(ordered / 2);
    }
    return distances;
  }

  struct Free {
    std::size_t bytes;
    void operator()(std::int32_t* p) const { FreeZeroed(p, bytes); }
  };
  const std::uint32_t bits_;
  const std::uint64_t size_;
  // Every pass costs about the same, one pass over the counters: the one of the blocks, one a
  // group of levels above them and the squares'.
  const std::uint64_t groups_ = bits_ <= BlockLevels ? 0 : (bits_ - BlockLevels + GroupLevels - 1) / GroupLevels;
  std::unique_ptr<std::int32_t[], Free> counters_;
};

// The pair at distance d whose first position comes first, then its second: the first word
// with another at distance d anywhere in the code is that first position (the word a pair's
// first position holds has the other, and one without a pair before it has none), the pair's
// second the first later word at distance d. Each word's row is tested the cheaper way: its
// later words with the kernel, or the words at distance d from it in a bitmap of the code.
std::pair<std::uint32_t, std::uint32_t> ClosestPair(const std::uint32_t* words, std::uint32_t n,
                                                    std::uint32_t bits, std::uint32_t d,
                                                    PairDistancesFunction kernel,
                                                    const ProgressPoll* poll, const Share& share) {
  std::uint64_t ball = 1;  // C(bits, d)
  for (std::uint32_t i = 0; i < d; ++i) ball = ball * (bits - i) / (i + 1);
  std::vector<std::uint64_t> held;  // bit w: w is a word of the code
  // The bitmap is made once the rows compared cost as much as making it, which then pays for
  // itself on the later rows: never more than twice the cheaper way, and the first rows, where
  // the pair mostly lies, need none.
  const double making = static_cast<double>(n) + static_cast<double>(std::uint64_t{1} << bits) / 64;
  double compared = 0;
  const auto rowHolds = [&](std::uint32_t i) {
    const std::uint32_t rest = n - 1 - i;
    if (static_cast<double>(ball) * ProbeCost >= rest || (held.empty() && compared < making)) {
      compared += rest;
      std::uint32_t row[33] = {};
      return kernel(words[i], words + i + 1, rest, row) == d;
    }
    if (held.empty()) {
      held.assign(std::max<std::uint64_t>(1, (std::uint64_t{1} << bits) / 64), 0);
      for (std::uint32_t k = 0; k < n; ++k) held[words[k] / 64] |= std::uint64_t{1} << (words[k] % 64);
    }
    // Every mask of d of the bits in increasing order.
    const std::uint64_t end = std::uint64_t{1} << bits;
    for (std::uint64_t m = (std::uint64_t{1} << d) - 1; m < end;) {
      const std::uint32_t x = words[i] ^ static_cast<std::uint32_t>(m);
      if ((held[x / 64] >> (x % 64)) & 1u) return true;
      const std::uint64_t low = m & (~m + 1);
      const std::uint64_t ripple = m + low;
      m = ripple | (((m ^ ripple) >> 2) / low);
    }
    return false;
  };
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    if (ProgressDue(poll)) share.Poll(*poll);
    if (!rowHolds(i)) continue;
    for (std::uint32_t j = i + 1; j < n; ++j) {
      if (static_cast<std::uint32_t>(std::popcount(words[i] ^ words[j])) == d)
        return {words[i], words[j]};
    }
  }
  return {0, 0};  // not reached: a code at minimum distance d has such a pair
}

// 0 held and as many distinct words as their span has: the span is then the code.
bool IsLinear(const std::uint32_t* words, std::uint32_t n, std::uint32_t distinct, bool holdsZero) {
  if (!holdsZero || !std::has_single_bit(distinct)) return false;
  const auto wanted = static_cast<std::uint32_t>(std::countr_zero(distinct));
  std::uint32_t basis[32] = {};  // basis[b]: a vector whose highest bit is b
  std::uint32_t rank = 0;
  for (std::uint32_t i = 0; i < n && rank <= wanted; ++i) {
    std::uint32_t v = words[i];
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
  return rank == wanted;
}

// The count of distinct words: with a bitmap of the word space where that is no larger than
// twice the words, else from a sorted copy.
std::uint32_t DistinctWords(const std::uint32_t* words, std::uint32_t n, std::uint32_t bits) {
  const std::uint64_t space = std::uint64_t{1} << bits;
  if (space / 8 <= std::uint64_t{8} * n) {
    std::vector<std::uint64_t> seen(std::max<std::uint64_t>(1, space / 64), 0);
    std::uint32_t distinct = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint64_t& slot = seen[words[i] / 64];
      const std::uint64_t bit = std::uint64_t{1} << (words[i] % 64);
      distinct += (slot & bit) == 0;
      slot |= bit;
    }
    return distinct;
  }
  std::vector<std::uint32_t> sorted(words, words + n);
  std::sort(sorted.begin(), sorted.end());
  return static_cast<std::uint32_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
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

// Words of more bits than the width, which the transform's counters would not hold.
bool FitWidth(const CodeTable& table) {
  if (table.width >= 32) return true;
  for (std::uint32_t i = 0; i < table.count; ++i) {
    if ((table.words[i] >> table.width) != 0) return false;
  }
  return true;
}

}  // namespace

AnalysisPlan PlanAnalysis(const CodeTable& table, unsigned threads,
                          std::uint64_t availableBytes) {
  AnalysisPlan plan;
  const std::uint64_t n = table.count;
  const std::uint32_t bits = std::min<std::uint32_t>(table.width, 32);
  plan.transformBytes = TransformBytes(bits);
  const double parts = std::min(threads == 0 ? AllCores() : threads, MaxSearchThreads);
  const double pairs = static_cast<double>(n) * static_cast<double>(n - (n != 0)) / 2 / parts;
  const double transform = ButterflyCost * static_cast<double>(bits + 3) *
                           static_cast<double>(std::uint64_t{1} << bits) /
                           std::min(parts, TransformThreadGain);
  if (transform >= pairs || !FitWidth(table)) return plan;
  const bool fits = availableBytes == 0
                        ? plan.transformBytes <= UnknownMemoryTransformBytes
                        : plan.transformBytes <= availableBytes / 2;
  if (fits) {
    plan.count = DistanceCount::Transform;
  } else {
    plan.transformWantsMemory = true;
  }
  return plan;
}

CodeAnalysis AnalyseCode(const CodeTable& table, const ProgressPoll* poll,
                         const SearchOptions& options, DistanceCount count) {
  CodeAnalysis a;
  a.bits = table.width;
  a.words = table.count;
  const std::uint32_t* words = table.words;
  const std::uint32_t n = table.count;
  bool holdsZero = false;
  for (std::uint32_t i = 0; i < n; ++i) {
    ++a.weights[std::popcount(words[i])];
    holdsZero = holdsZero || words[i] == 0;
  }

  const PairDistancesFunction kernel = PairDistancesKernel(options.kernel);
  const unsigned threads =
      std::min(options.threads == 0 ? AllCores() : options.threads, MaxSearchThreads);
  if (count == DistanceCount::Auto) count = PlanAnalysis(table, threads, AvailableMemory()).count;
  if (count == DistanceCount::Transform && !FitWidth(table)) count = DistanceCount::Pairs;
  std::unique_ptr<Transform> transform;
  if (count == DistanceCount::Transform) {
    try {
      transform = std::make_unique<Transform>(table.width);
    } catch (const std::bad_alloc&) {
      count = DistanceCount::Pairs;  // the memory went elsewhere since it was planned
    }
  }

  if (count == DistanceCount::Pairs) {
    const std::uint32_t distinct =
        DistinctWords(words, n, std::min<std::uint32_t>(table.width, 32));
    a.duplicates = n - distinct;
    a.linear = IsLinear(words, n, distinct, holdsZero);
    PairScan scan(words, n, kernel);
    scan.Run(threads, poll);
    std::copy(scan.Counts().begin(), scan.Counts().end(), a.distances.begin());
    for (std::uint32_t k = 1; k < 33 && !a.minimumDistance; ++k) {
      if (a.distances[k] != 0) a.minimumDistance = k;
    }
    for (std::uint32_t i = 0; a.minimumDistance && i + 1 < n; ++i) {
      if (scan.RowNearest(i) != *a.minimumDistance) continue;
      for (std::uint32_t j = i + 1; j < n; ++j) {
        if (static_cast<std::uint32_t>(std::popcount(words[i] ^ words[j])) == *a.minimumDistance) {
          a.closestPair = {words[i], words[j]};
          break;
        }
      }
      break;
    }
    return a;
  }

  std::uint32_t distinct = 0;
  a.distances = transform->Distances(words, n, threads, poll, distinct);
  a.duplicates = n - distinct;
  a.linear = IsLinear(words, n, distinct, holdsZero);
  transform.reset();  // the closest pair's bitmap may need the room
  for (std::uint32_t k = 1; k < 33 && !a.minimumDistance; ++k) {
    if (a.distances[k] != 0) a.minimumDistance = k;
  }
  if (a.minimumDistance) {
    const Share done(0);
    a.closestPair = ClosestPair(words, n, table.width, *a.minimumDistance, kernel, poll, done);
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
