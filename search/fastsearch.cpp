// @brief The fast pass over one weight class: the tree walk, sliced, on one or every core.
#include "search/fastsearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "search/kernels.h"
#include "search/threadpool.h"
#include "search/treewalk.h"

namespace cdist {

namespace {

using Clock = std::chrono::steady_clock;

// A slice of this length keeps the polls far more often than once a second, and the walk
// spends little of it on setting up its path.
constexpr std::int64_t SliceTargetNs = 2'000'000;
constexpr std::uint64_t FirstSlice = 256;
constexpr std::uint64_t SmallestSlice = 64;
// A pass this small is over before threads would have started.
constexpr std::uint64_t ParallelMinCandidates = 1u << 16;
// Slices in flight per thread: enough that no thread waits for the commits, few enough that
// the snapshots stay fresh.
constexpr unsigned SlotsPerThread = 4;
// Survivors a slice keeps before the rest of it goes to the committing thread.
constexpr std::uint32_t SurvivorCapacity = 2048;
// How long the committing thread waits before it looks at the poll flag again.
constexpr auto PollWait = std::chrono::milliseconds(5);

std::int64_t Nanoseconds(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

// Sizes the slices by the time the last ones took, and smaller where many candidates survive:
// there the snapshots of the parallel pass fall behind the code, and the survivors pile up for
// the calling thread. A fixed size when the caller asks for one.
class SliceSizer {
 public:
  explicit SliceSizer(std::uint64_t fixed)
      : fixed_(fixed), size_(fixed != 0 ? fixed : FirstSlice) {}
  std::uint64_t Next() const { return size_; }
  void Took(std::uint64_t candidates, Clock::duration spent, std::uint32_t survivors = 0) {
    if (fixed_ != 0) return;
    if (survivors > SurvivorCapacity / 8) {
      size_ = std::max(SmallestSlice, std::min(size_, candidates) / 2);
      return;
    }
    if (candidates < size_) return;
    const std::int64_t ns = Nanoseconds(spent);
    if (ns < SliceTargetNs / 2) {
      size_ *= 2;
    } else if (ns > SliceTargetNs * 2) {
      size_ = std::max(SmallestSlice, size_ / 2);
    }
  }

 private:
  std::uint64_t fixed_;
  std::uint64_t size_;
};

// Each thread keeps one walker, so its lists are sized once and reused.
struct ThreadWalker {
  TreeWalker walker;
  std::uint64_t pass = 0;  // the pass its lists belong to
};

ThreadWalker& ThisThreadWalker() {
  thread_local ThreadWalker walker;
  return walker;
}

std::atomic<std::uint64_t> passCounter{0};

void SequentialPass(CodeTable& table, const PassShape& shape, const KernelOps& kernel,
                    const ProgressPoll* poll, const SearchOptions& options) {
  ThreadWalker& mine = ThisThreadWalker();
  mine.pass = ++passCounter;
  mine.walker.Start(shape, kernel, options.walk, table.words, table.count);
  SliceSizer sizer(options.sliceCandidates);
  WalkOutput out;
  out.table = &table;
  for (std::uint64_t at = 0; at < shape.total;) {
    const std::uint64_t end = std::min(shape.total, at + sizer.Next());
    const Clock::time_point t0 = Clock::now();
    mine.walker.Walk(at, end, out);
    sizer.Took(end - at, Clock::now() - t0);
    at = end;
    if (ProgressDue(poll)) RunProgressPoll(*poll, shape.w, table.count);
  }
}

// One slice of the candidate order, tested by some thread against the words accepted when it
// began (the snapshot), and committed by the calling thread in order.
struct Slice {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint32_t snapshot = 0;
  std::uint32_t count = 0;
  bool full = false;
  std::uint32_t resume = 0;
  bool done = false;
  std::vector<std::uint32_t> survivors;
};

// The slots of the parallel passes, made for the most threads asked for so far and kept.
Slice* SliceStore(std::size_t slots) {
  static std::vector<Slice> store;
  if (store.size() < slots) {
    store.resize(slots);
    for (Slice& slot : store) slot.survivors.resize(SurvivorCapacity);
  }
  return store.data();
}

// The parallel pass: workers test consecutive slices against snapshots of the code without
// accepting anything; the calling thread takes the slices in order and tests each survivor
// only against the words accepted since that slice's snapshot. The snapshot is a part of the
// true code, so a candidate it rejects is rejected, and what the calling thread accepts is
// exactly what the sequential pass accepts.
class ParallelPass {
 public:
  ParallelPass(CodeTable& table, const PassShape& shape, const KernelOps& kernel,
               const ProgressPoll* poll, const SearchOptions& options, unsigned threads)
      : table_(table),
        shape_(shape),
        kernel_(kernel),
        tuning_(options.walk),
        poll_(poll),
        slotCount_(SlotsPerThread * threads),
        slots_(SliceStore(slotCount_)),
        sizer_(options.sliceCandidates),
        pass_(++passCounter),
        published_(table.count) {}

  void Run(unsigned helpers) {
    ThreadPool& pool = ThreadPool::Shared();
    const unsigned started = pool.Start(helpers, [this](unsigned) { Work(); });
    try {
      if (started == 0 && poll_ != nullptr && poll_->noWorkerThreads) poll_->noWorkerThreads();
      Commit();
    } catch (...) {
      // Stop or the capacity limit: let every worker finish its slice and leave, then pass
      // the failure on with the table as an exact prefix of the result.
      Cancel();
      pool.Join();
      throw;
    }
    pool.Join();
  }

 private:
  Slice& SlotOf(std::uint64_t index) { return slots_[index % slotCount_]; }

  // Takes the next slice if there is one and its slot is free; false when there is nothing
  // to take now.
  bool Claim(std::unique_lock<std::mutex>& lock, std::uint64_t& index) {
    (void)lock;
    if (cancelled_ || nextRank_ >= shape_.total) return false;
    if (claimed_ >= committed_ + slotCount_) return false;
    index = claimed_++;
    Slice& slot = SlotOf(index);
    slot.begin = nextRank_;
    slot.end = std::min(shape_.total, nextRank_ + sizer_.Next());
    slot.done = false;
    nextRank_ = slot.end;
    return true;
  }

  void TestSlice(Slice& slot) {
    ThreadWalker& mine = ThisThreadWalker();
    const std::uint32_t snapshot = published_.load(std::memory_order_acquire);
    if (mine.pass != pass_ || mine.walker.WordsSeen() > snapshot) {
      mine.pass = pass_;
      mine.walker.Start(shape_, kernel_, tuning_, table_.words, snapshot);
    } else {
      mine.walker.Extend(table_.words, mine.walker.WordsSeen(), snapshot);
    }
    WalkOutput out;
    out.survivors = slot.survivors.data();
    out.capacity = SurvivorCapacity;
    const Clock::time_point t0 = Clock::now();
    mine.walker.Walk(slot.begin, slot.end, out);
    const Clock::duration spent = Clock::now() - t0;
    slot.snapshot = snapshot;
    slot.count = out.count;
    slot.full = out.full;
    slot.resume = out.resume;
    std::lock_guard<std::mutex> lock(mutex_);
    slot.done = true;
    sizer_.Took(slot.end - slot.begin, spent, out.count);
    changed_.notify_all();
  }

  // A worker's part: slices until there are none left or the pass is cancelled.
  void Work() {
    try {
      for (;;) {
        std::uint64_t index = 0;
        {
          std::unique_lock<std::mutex> lock(mutex_);
          while (!Claim(lock, index)) {
            if (cancelled_ || nextRank_ >= shape_.total) return;
            changed_.wait(lock);
          }
        }
        TestSlice(SlotOf(index));
      }
    } catch (...) {
      // Its slice will never be done: the calling thread must not wait for it.
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      cancelled_ = true;
      changed_.notify_all();
    }
  }

  // The calling thread: commits the slices in order, polls between them, and tests slices
  // itself while the next one to commit is not ready.
  void Commit() {
    for (;;) {
      Slice* slot = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
        if (committed_ == claimed_ && nextRank_ >= shape_.total) return;
        if (committed_ < claimed_ && SlotOf(committed_).done) {
          slot = &SlotOf(committed_);
        } else {
          // Nothing to commit yet: help with a slice, or wait for one.
          std::uint64_t index = 0;
          if (Claim(lock, index)) {
            lock.unlock();
            TestSlice(SlotOf(index));
            continue;
          }
          changed_.wait_for(lock, PollWait);
        }
      }
      if (slot != nullptr) {
        CommitSlice(*slot);
        std::lock_guard<std::mutex> lock(mutex_);
        ++committed_;
        published_.store(table_.count, std::memory_order_release);
        changed_.notify_all();
      }
      if (ProgressDue(poll_)) RunProgressPoll(*poll_, shape_.w, table_.count);
    }
  }

  void CommitSlice(const Slice& slot) {
    const std::uint32_t d = shape_.d;
    for (std::uint32_t i = 0; i < slot.count; ++i) {
      const std::uint32_t x = slot.survivors[i];
      const std::uint32_t since = slot.snapshot;
      if (!kernel_.anyCloser(table_.words + since, table_.count - since, x, d)) {
        AppendCodeWord(table_, x);
      }
    }
    if (slot.full) {
      // Too many survivors: the snapshot was far behind. The rest goes the sequential way.
      ThreadWalker& mine = ThisThreadWalker();
      mine.pass = pass_;
      mine.walker.Start(shape_, kernel_, tuning_, table_.words, table_.count);
      WalkOutput out;
      out.table = &table_;
      mine.walker.Walk(CombinationRank(slot.resume, shape_.n), slot.end, out);
    }
  }

  void Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
  }

  CodeTable& table_;
  const PassShape shape_;
  const KernelOps& kernel_;
  const WalkTuning tuning_;
  const ProgressPoll* poll_;
  const std::size_t slotCount_;
  Slice* const slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  SliceSizer sizer_;
  std::uint64_t nextRank_ = 0;
  std::uint64_t claimed_ = 0;    // slices handed out
  std::uint64_t committed_ = 0;  // slices committed, all before any not yet committed
  bool cancelled_ = false;
  std::exception_ptr failure_;  // of a worker
  const std::uint64_t pass_;
  // The table's count after the last commit: the words below it never change again.
  std::atomic<std::uint32_t> published_;
};

}  // namespace

unsigned AllCores() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

void FastSearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                           const ProgressPoll* poll, const SearchOptions& options) {
  const PassShape shape = MakePassShape(table.width, w, d);
  const KernelOps& kernel = KernelFor(options.kernel);
  const unsigned threads =
      std::min(options.threads == 0 ? AllCores() : options.threads, MaxSearchThreads);
  const std::uint64_t smallest =
      options.sliceCandidates != 0 ? 2 * options.sliceCandidates : ParallelMinCandidates;
  if (threads <= 1 || shape.total < smallest) {
    SequentialPass(table, shape, kernel, poll, options);
    return;
  }
  // The pool and the slots serve one parallel pass at a time.
  static std::mutex parallelPasses;
  std::lock_guard<std::mutex> lock(parallelPasses);
  ParallelPass pass(table, shape, kernel, poll, options, threads);
  pass.Run(threads - 1);
}

}  // namespace cdist
