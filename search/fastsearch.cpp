// @brief The fast pass over one weight class: the tree walk, sliced, on one or every core.
#include "search/fastsearch.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "search/kernels.h"
#include "search/treewalk.h"

namespace cdist {

namespace {

using Clock = std::chrono::steady_clock;

// A slice of this length keeps the polls about a second apart and costs little to set up.
constexpr std::int64_t SliceTargetNs = 2'000'000;
constexpr std::uint64_t FirstSlice = 4096;
constexpr std::uint64_t SmallestSlice = 64;

// Sizes the slices by the time the last ones took; a fixed size when the caller asks for one.
class SliceSizer {
 public:
  explicit SliceSizer(std::uint64_t fixed) : fixed_(fixed), size_(fixed != 0 ? fixed : FirstSlice) {}
  std::uint64_t Next() const { return size_; }
  void Took(std::uint64_t candidates, Clock::duration spent) {
    if (fixed_ != 0 || candidates < size_) return;
    const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count();
    if (ns < SliceTargetNs / 2) size_ *= 2;
    else if (ns > SliceTargetNs * 2) size_ = std::max(SmallestSlice, size_ / 2);
  }

 private:
  std::uint64_t fixed_;
  std::uint64_t size_;
};

TreeWalker& ThisThreadWalker() {
  thread_local TreeWalker walker;
  return walker;
}

void SequentialPass(CodeTable& table, const PassShape& shape, const KernelOps& kernel,
                    const ProgressPoll* poll, const SearchOptions& options) {
  TreeWalker& walker = ThisThreadWalker();
  walker.Start(shape, kernel, table.words, table.count);
  SliceSizer sizer(options.sliceCandidates);
  WalkOutput out;
  out.table = &table;
  for (std::uint64_t at = 0; at < shape.total;) {
    const std::uint64_t end = std::min(shape.total, at + sizer.Next());
    const Clock::time_point t0 = Clock::now();
    walker.Walk(at, end, out);
    sizer.Took(end - at, Clock::now() - t0);
    at = end;
    if (ProgressDue(poll)) RunProgressPoll(*poll, shape.w, table.count);
  }
}

}  // namespace

unsigned AllCores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

void FastSearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                           const ProgressPoll* poll, const SearchOptions& options) {
  const PassShape shape = MakePassShape(table.width, w, d);
  const KernelOps& kernel = KernelFor(options.kernel);
  SequentialPass(table, shape, kernel, poll, options);
}

}  // namespace cdist
