// @brief Decoding: the nearest code word of each received word.
#include "codeops/decoding.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "search/fastsearch.h"
#include "search/parallelrun.h"

namespace cdist {

namespace {

// Comparisons per claim: about a millisecond of one core's work.
constexpr std::uint64_t ComparisonsPerClaim = 1u << 22;
// Below this many comparisons starting the threads costs more than they save.
constexpr std::uint64_t ParallelMinComparisons = 1u << 22;

// Shares the received words out among threads. Each claim takes the next block from one atomic
// counter, and the kernel writes only that block's part of the output, so the results need no
// lock. The code's words, the received words and the output are borrowed and must last until Run
// returns.
class DecodeScan {
 public:
  DecodeScan(const CodeTable& code, std::span<const std::uint32_t> received,
             NearestWordsFunction kernel, NearestWord* out)
      : code_(code.words),
        n_(code.count),
        received_(received),
        kernel_(kernel),
        out_(out),
        perClaim_(static_cast<std::uint32_t>(
            std::clamp<std::uint64_t>(ComparisonsPerClaim / std::max(n_, 1u), 16, 1u << 20))) {}

  // The product is taken in 64 bits. 1000 code words against 1000 received ones make 1,000,000
  // comparisons, below 4,194,304, so one thread does them.
  void Run(unsigned threads, const ProgressPoll* poll) {
    if (std::uint64_t{n_} * received_.size() < ParallelMinComparisons) threads = 1;
    RunOnThreads(threads, poll, stop_, [this](const ProgressPoll* p) { Work(p); });
  }

 private:
  void Work(const ProgressPoll* poll) {
    const std::size_t m = received_.size();
    // The flag is read only between claims, so a block once begun is finished.
    while (!stop_.load(std::memory_order_relaxed)) {
      // The counter may run past the end: each thread that draws a start at or beyond m leaves.
      const std::size_t first = next_.fetch_add(perClaim_);
      if (first >= m) break;
      const std::size_t last = std::min(m, first + perClaim_);
      kernel_(code_, n_, received_.data() + first, static_cast<std::uint32_t>(last - first),
              out_ + first);
      // Counted after the kernel returns, so the share shown covers finished blocks only.
      done_.fetch_add(last - first, std::memory_order_relaxed);
      if (ProgressDue(poll)) Poll(*poll);
    }
  }

  void Poll(const ProgressPoll& poll) {
    if (poll.pumpMessages) poll.pumpMessages();
    // Without a clock the elapsed time shows as 0.
    const std::uint32_t now = poll.tickCount ? poll.tickCount() : poll.searchStartTime;
    const std::uint64_t done = done_.load(std::memory_order_relaxed);
    char text[64];
    // The division relies on DecodeWords returning early when nothing was received.
    std::snprintf(text, sizeof text, "Time: %u s.  Decoded words: %u%%",
                  (now - poll.searchStartTime) / 1000u,
                  static_cast<unsigned>(done * 100 / received_.size()));
    if (poll.showProgress) poll.showProgress(text);
    if (poll.showShare)
      poll.showShare(static_cast<double>(done) / static_cast<double>(received_.size()));
    if (poll.pending) poll.pending->store(0, std::memory_order_relaxed);
  }

  const std::uint32_t* code_;
  const std::uint32_t n_;
  const std::span<const std::uint32_t> received_;
  const NearestWordsFunction kernel_;
  NearestWord* const out_;
  const std::uint32_t perClaim_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> stop_{false};
};

}  // namespace

// Entry k of the result belongs to received[k], whichever thread decoded it. With an empty code
// the entries stay value-initialised and no thread is started.
std::vector<NearestWord> DecodeWords(const CodeTable& code, std::span<const std::uint32_t> received,
                                     const ProgressPoll* poll, const SearchOptions& options) {
  std::vector<NearestWord> nearest(received.size());
  if (received.empty() || code.count == 0) return nearest;
  const unsigned threads =
      std::min(options.threads == 0 ? AllCores() : options.threads, MaxSearchThreads);
  DecodeScan(code, received, NearestWordsKernel(options.kernel), nearest.data()).Run(threads, poll);
  return nearest;
}

// Distances 3 and 4 both give 1, and 5 gives 2. Without a minimum distance the radius is the whole
// word length, which no distance between two words exceeds.
std::uint32_t CorrectingRadius(std::optional<std::uint32_t> minimumDistance, std::uint32_t bits) {
  return minimumDistance ? (*minimumDistance - 1) / 2 : bits;
}

// One line per received word: the word, its nearest code word, their distance and a verdict. With
// radius 1, received 6 and nearest 7 at distance 1 give "6 7 1 unique". nearest must have an entry
// for each received word, with indices into this same code.
std::string DecodeReport(const CodeTable& code, std::span<const std::uint32_t> received,
                         std::span<const NearestWord> nearest, std::uint32_t radius) {
  std::string bytes;
  bytes.reserve(received.size() * 28);
  for (std::size_t k = 0; k < received.size(); ++k) {
    const NearestWord& w = nearest[k];
    bytes += std::to_string(received[k]);
    bytes += ' ';
    bytes += std::to_string(code.words[w.index]);
    bytes += ' ';
    bytes += std::to_string(w.distance);
    // The radius is tested before the count, so a tie beyond it is reported as none.
    if (w.distance > radius) {
      bytes += " none\n";
    } else if (w.count == 1) {
      bytes += " unique\n";
    } else {
      bytes += " tie " + std::to_string(w.count) + "\n";
    }
  }
  return bytes;
}

}  // namespace cdist
