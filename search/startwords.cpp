// @brief The check of the start words against each other: the first two by position that lie
// closer than d, found on every core, by the words before each one or by the words whose one
// half lies near the word's own.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "search/bits.h"
#include "search/fastsearch.h"
#include "search/greedy.h"
#include "search/kernels.h"
#include "search/threadpool.h"

namespace cdist {

namespace {

// Looking up the words of one half, in words compared by the vector kernel.
constexpr double LookupCost = 4;
// Words per claim of a thread: some milliseconds at most.
constexpr std::uint32_t WordsPerClaim = 1024;
// Below this many words one thread checks them sooner than several start.
constexpr std::size_t ParallelMinWords = 4096;

std::string CheckText(std::uint32_t elapsedSeconds, std::uint64_t done, std::uint64_t total) {
  char text[64];
  std::snprintf(text, sizeof text, "Time: %u s.  Checked start words: %u%%", elapsedSeconds,
                static_cast<unsigned>(total == 0 ? 100 : done * 100 / total));
  return text;
}

class StartCheck {
 public:
  StartCheck(std::span<const std::uint32_t> start, std::uint32_t n, std::uint32_t d,
             const ProgressPoll* poll, const SearchOptions& options)
      : start_(start),
        count_(static_cast<std::uint32_t>(start.size())),
        n_(std::min<std::uint32_t>(n, 32)),
        d_(d),
        poll_(poll),
        kernel_(KernelFor(options.kernel)),
        threads_(start.size() < ParallelMinWords
                     ? 1
                     : std::min(options.threads == 0 ? AllCores() : options.threads,
                                MaxSearchThreads)) {}

  std::optional<std::pair<std::uint32_t, std::uint32_t>> Run() {
    if (count_ < 2 || d_ == 0) return std::nullopt;
    // The halves' way: per word and half, the halves within (d - 1) / 2 of its own, and the
    // words of each, count / 2^bits of them where the halves spread evenly (at worst all the
    // words, which costs twice the pairs).
    const std::uint32_t bits = n_ - n_ / 2;
    double ball = 0;
    double choose = 1;
    for (std::uint32_t r = 0; r <= (d_ - 1) / 2 && r <= bits; ++r) {
      if (r > 0) choose = choose * (bits - r + 1) / r;
      ball += choose;
    }
    const double perHalf = std::max(1.0, count_ / static_cast<double>(std::uint64_t{1} << bits));
    const double halves = 2 * static_cast<double>(count_) * ball * (LookupCost + perHalf) +
                          static_cast<double>(std::uint64_t{1} << bits);
    std::uint32_t second = count_;  // the first word with a closer one before it
    if (halves < static_cast<double>(count_) * count_ / 2) {
      second = ByHalves();
    } else {
      total_ = count_;
      second = FirstCloseAfter([](std::uint32_t) { return true; });
    }
    if (second == count_) return std::nullopt;
    for (std::uint32_t i = 0; i < second; ++i) {
      if (static_cast<std::uint32_t>(BitCount(start_[i] ^ start_[second])) < d_)
        return std::make_pair(i, second);
    }
    return std::nullopt;  // not reached: the kernel found such a word
  }

 private:
  // Marks each word with another within d - 1 of it anywhere among them (an equal one too): two
  // such words agree within (d - 1) / 2 on one half of their bits or the other, so each word is
  // compared with the words whose half lies that near its own, found by the half in a table
  // sorted by it. The first pair is then among the marked words, which are few unless many
  // pairs are close.
  std::uint32_t ByHalves() {
    std::vector<std::uint8_t> marked(count_, 0);
    total_ = 3ull * count_;
    for (const std::uint32_t shift : {0u, n_ / 2}) {
      const std::uint32_t bits = shift == 0 ? n_ / 2 : n_ - n_ / 2;
      const std::uint32_t keyMask = bits >= 32 ? ~0u : (1u << bits) - 1;
      // Counting sort of the words by their half.
      std::vector<std::uint32_t> first((std::size_t{1} << bits) + 1, 0);
      for (std::uint32_t x : start_) ++first[((x >> shift) & keyMask) + 1];
      for (std::size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
      std::vector<std::uint32_t> sorted(count_), position(count_);
      {
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (std::uint32_t j = 0; j < count_; ++j) {
          const std::uint32_t slot = fill[(start_[j] >> shift) & keyMask]++;
          sorted[slot] = start_[j];
          position[slot] = j;
        }
      }
      const std::vector<std::uint32_t> masks = MasksUpTo(bits, (d_ - 1) / 2);
      next_.store(0);
      Claims([&](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t j = from; j < to; ++j) {
          if (marked[j]) continue;
          const std::uint32_t x = start_[j];
          const std::uint32_t key = (x >> shift) & keyMask;
          for (std::uint32_t m : masks) {
            const std::uint32_t other = key ^ m;
            for (std::uint32_t k = first[other]; k < first[other + 1]; ++k) {
              if (position[k] != j && static_cast<std::uint32_t>(BitCount(sorted[k] ^ x)) < d_) {
                marked[j] = 1;
                break;
              }
            }
            if (marked[j]) break;
          }
        }
        return false;
      });
    }
    next_.store(0);
    return FirstCloseAfter([&marked](std::uint32_t j) { return marked[j] != 0; });
  }

  // Every mask of up to r of the low bits, each weight in increasing order.
  static std::vector<std::uint32_t> MasksUpTo(std::uint32_t bits, std::uint32_t r) {
    std::vector<std::uint32_t> masks;
    const std::uint64_t end = std::uint64_t{1} << bits;
    for (std::uint32_t w = 0; w <= r && w <= bits; ++w) {
      for (std::uint64_t m = (std::uint64_t{1} << w) - 1; m < end;) {
        masks.push_back(static_cast<std::uint32_t>(m));
        if (m == 0) break;
        const std::uint64_t low = m & (~m + 1);
        const std::uint64_t ripple = m + low;
        m = ripple | (((m ^ ripple) >> 2) / low);
      }
    }
    return masks;
  }

  // The first word that candidate admits with a word closer than d before it, or count_.
  std::uint32_t FirstCloseAfter(const std::function<bool(std::uint32_t)>& candidate) {
    std::atomic<std::uint32_t> best{count_};
    Claims([&](std::uint32_t first, std::uint32_t last) {
      for (std::uint32_t j = first; j < last && j < best.load(std::memory_order_relaxed); ++j) {
        if (!candidate(j) || !kernel_.anyCloser(start_.data(), j, start_[j], d_)) continue;
        std::uint32_t seen = best.load();
        while (j < seen && !best.compare_exchange_weak(seen, j)) {
        }
        return true;
      }
      return first >= best.load(std::memory_order_relaxed);
    });
    return best.load();
  }

  // Hands the words out in claims, in order, to every thread until none is left or a claim
  // returns true (nothing after it matters); the calling thread polls between its claims.
  void Claims(const std::function<bool(std::uint32_t, std::uint32_t)>& claim) {
    std::atomic<bool> done{false};
    const auto work = [&](bool polls) {
      try {
        if (polls && ProgressDue(poll_)) Poll();  // whatever the helpers leave to it
        while (!done.load(std::memory_order_relaxed)) {
          const std::uint32_t first = next_.fetch_add(WordsPerClaim);
          if (first >= count_) break;
          const std::uint32_t last =
              std::min<std::uint64_t>(count_, std::uint64_t{first} + WordsPerClaim);
          if (claim(first, last)) done.store(true);
          checked_.fetch_add(last - first, std::memory_order_relaxed);
          if (polls && ProgressDue(poll_)) Poll();
        }
      } catch (...) {
        done.store(true);
        throw;
      }
    };
    if (threads_ <= 1) {
      work(true);
      return;
    }
    ThreadPool& pool = ThreadPool::Shared();
    const unsigned started = pool.Start(threads_ - 1, [&work](unsigned) { work(false); });
    if (started == 0 && poll_ != nullptr && poll_->noWorkerThreads) poll_->noWorkerThreads();
    try {
      work(true);
    } catch (...) {
      pool.Join();
      throw;
    }
    pool.Join();
  }

  void Poll() {
    if (poll_->pumpMessages) poll_->pumpMessages();
    const std::uint32_t now = poll_->tickCount ? poll_->tickCount() : poll_->searchStartTime;
    if (poll_->showProgress) {
      poll_->showProgress(CheckText((now - poll_->searchStartTime) / 1000u,
                                    checked_.load(std::memory_order_relaxed), total_));
    }
    if (poll_->pending) poll_->pending->store(0, std::memory_order_relaxed);
  }

  const std::span<const std::uint32_t> start_;
  const std::uint32_t count_;
  const std::uint32_t n_;
  const std::uint32_t d_;
  const ProgressPoll* const poll_;
  const KernelOps& kernel_;
  const unsigned threads_;
  std::atomic<std::uint32_t> next_{0};
  std::atomic<std::uint64_t> checked_{0};
  std::uint64_t total_ = 0;
};

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> StartWordsTooClose(
    std::span<const std::uint32_t> start, std::uint32_t d) {
  SearchOptions one;
  one.threads = 1;
  return StartWordsTooClose(start, 32, d, nullptr, one);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> StartWordsTooClose(
    std::span<const std::uint32_t> start, std::uint32_t n, std::uint32_t d,
    const ProgressPoll* poll, const SearchOptions& options) {
  return StartCheck(start, n, d, poll, options).Run();
}

}  // namespace cdist
