// @brief The fast pass over one weight class: the tree walk, sliced, on one or every core.
#include "search/fastsearch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "search/kernels.h"
#include "search/slicesizer.h"
#include "search/threadpool.h"
#include "search/treewalk.h"

namespace cdist {

namespace {

using Clock = std::chrono::steady_clock;

// The parallel pass starts with shorter slices: at 0.5 ms the short codes were faster on 15
// idle cores, and where a slice's own cost makes that too short, the sizer finds out.
constexpr std::int64_t ParallelSliceNs = 500'000;
// A pass this small is over before threads would have started.
constexpr std::uint64_t ParallelMinCandidates = 1u << 16;
// The calling thread walks a pass alone for this long before it wakes the others: most passes
// of the codes with few words end sooner, and the threads' start and first slices cost more
// than such a pass.
constexpr std::int64_t ParallelAfterNs = 200'000;
// Slices in flight per thread: enough that no thread waits for the commits, few enough that
// the snapshots stay fresh.
constexpr unsigned SlotsPerThread = 4;
// Survivors a slice keeps before the rest of it goes to the committing thread.
constexpr std::uint32_t SurvivorCapacity = 2048;
// Where the survivors are apart (below), the commits only append them: a slice keeps up to this
// many, and may be as long as that lets it, so that each walk goes on from its own lists.
constexpr std::uint32_t ApartCapacity = 1u << 14;
// Where survivors must be tested against the words committed while their slice waited, the
// slices that keep more are halved: the commits run one at a time, and with many slices in
// flight each survivor would be tested against thousands of words. At 128 the slow band ran 7
// to 10 % longer on 15 threads, in more and shorter slices.
constexpr std::uint32_t FewSurvivors = 256;
// A slice that waits for its commit has its survivors tested again once this many words
// have been committed since.
constexpr std::uint32_t CatchUpWords = 64;

// The words committed since a survivor's walk took in words are of its own weight, so at an
// even distance from it, 2 or more: with d <= 2 none of them rejects it.
bool SurvivorsApart(const PassShape& shape) { return shape.d <= 2; }
// How long the committing thread waits before it looks at the poll flag again.
constexpr auto PollWait = std::chrono::milliseconds(5);
// How long one thread walks on its own when the parallel pass compares itself with it, and
// how much faster it must be to end the pass alone: the early stretches of a parallel pass
// are the slowest, and a busy machine makes any of them look slow.
constexpr std::int64_t AloneProbeNs = 2'000'000;
constexpr double AloneMargin = 1.5;
// The comparison runs only in a pass that accepts at least one candidate in this many: it
// holds every thread back for a few ms, a tenth of the pass in the slow band, where one in
// 4000 or fewer is accepted and the threads always win; dense codes accept one in 32.
constexpr std::uint64_t DenseAcceptance = 256;
// About the most that the lists of the other threads' walkers may take together: a search of
// 2^26 words must fit in 4 GiB.
constexpr std::size_t ParallelListBytes = std::size_t{1} << 30;
// Where the survivors must be tested against the words committed since, a pass whose walker's
// lists take more than this walks on one thread: each thread's walker filters them again for
// every slice, and 32/4 from 2^24 words up (its passes of weight 14 and 16, from 9.4 M words)
// went no faster on five threads, with the comparison's cost on top; its pass of weight 12
// (65 MiB) still gains.
constexpr std::size_t DenseParallelListBytes = std::size_t{128} << 20;

std::int64_t Nanoseconds(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

struct ThreadWalker {
  TreeWalker walker;
  std::uint64_t pass = 0;  // the pass its lists belong to
};

// Walkers are lent to the threads of a pass and given back after it, so that their lists are
// sized once and reused. Not thread-local: with mingw-w64 the destructor of a thread-local
// object may run, as its thread ends, on storage already freed, and the program then crashes
// as it exits.
class LentWalker {
 public:
  LentWalker() : walker_(Shelf().Take()) {}
  ~LentWalker() { Shelf().Give(std::move(walker_)); }
  LentWalker(const LentWalker&) = delete;
  LentWalker& operator=(const LentWalker&) = delete;
  ThreadWalker& operator*() const { return *walker_; }

 private:
  class WalkerShelf {
   public:
    std::unique_ptr<ThreadWalker> Take() {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_.empty()) {
          std::unique_ptr<ThreadWalker> walker = std::move(free_.back());
          free_.pop_back();
          return walker;
        }
      }
      return std::make_unique<ThreadWalker>();
    }
    void Give(std::unique_ptr<ThreadWalker> walker) {
      std::lock_guard<std::mutex> lock(mutex_);
      try {
        free_.push_back(std::move(walker));
      } catch (const std::bad_alloc&) {
        // No room to keep it: the next pass makes a new one.
      }
    }

   private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<ThreadWalker>> free_;
  };
  static WalkerShelf& Shelf() {
    static WalkerShelf shelf;
    return shelf;
  }

  std::unique_ptr<ThreadWalker> walker_;
};

std::atomic<std::uint64_t> passCounter{0};

// Where the sequential part of a pass ended, and what its gates had learned. The parallel
// part sizes its slices afresh: slices as long as the calling thread's last would leave the
// threads of a short pass without work.
struct Lead {
  std::uint64_t rank = 0;
  const WalkRecord* record = nullptr;
};

// The pass on the calling thread, from its first candidate: one walk, or slices of the fixed
// size asked for; with `lead`, slices only until they have taken ParallelAfterNs, or one
// slice of the fixed size.
Lead SequentialPass(ThreadWalker& mine, CodeTable& table, const PassShape& shape,
                    const KernelOps& kernel, const ProgressPoll* poll,
                    const SearchOptions& options, bool lead) {
  mine.pass = ++passCounter;
  mine.walker.Start(shape, kernel, options.walk, table.words, table.count);
  WalkOutput out;
  out.table = &table;
  if (!lead && options.sliceCandidates == 0) {
    // Each slice walks its first and last paths again, with their lists and tests: a pass
    // that has no threads to wake needs none.
    out.poll = poll;
    mine.walker.Walk(0, shape.total, out);
    return Lead{shape.total, &mine.walker.Record()};
  }
  SliceSizer sizer(options.sliceCandidates);
  const Clock::time_point start = Clock::now();
  std::uint64_t at = 0;
  while (at < shape.total) {
    const std::uint64_t end = std::min(shape.total, at + sizer.Next());
    const Clock::time_point t0 = Clock::now();
    mine.walker.Walk(at, end, out);
    const Clock::time_point t1 = Clock::now();
    sizer.Took(end - at, Nanoseconds(t1 - t0));
    at = end;
    if (ProgressDue(poll)) RunProgressPoll(*poll, shape.w, table.count);
    if (lead && (options.sliceCandidates != 0 || Nanoseconds(t1 - start) >= ParallelAfterNs)) {
      break;
    }
  }
  return Lead{at, &mine.walker.Record()};
}

// One slice of the candidate order, tested by some thread against the words accepted when it
// began (the snapshot), and committed in order.
struct Slice {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint32_t count = 0;
  bool full = false;
  std::uint32_t resume = 0;
  bool done = false;
  bool catchingUp = false;     // a thread tests its survivors against newer words
  std::uint32_t caughtUp = 0;  // the words its survivors were last tested against
  std::vector<std::uint32_t> survivors;
  std::vector<std::uint32_t> seenBy;  // of each survivor, the words its walk had read
};

// The slots of the parallel passes, made for the most threads and survivors asked for so far
// and kept.
Slice* SliceStore(std::size_t slots, std::uint32_t survivors) {
  static std::vector<Slice> store;
  if (store.size() < slots) store.resize(slots);
  for (Slice& slot : store) {
    if (slot.survivors.size() < survivors) slot.survivors.resize(survivors);
    if (slot.seenBy.size() < SurvivorCapacity) slot.seenBy.resize(SurvivorCapacity);
  }
  return store.data();
}

// The parallel pass: the threads test consecutive slices against snapshots of the code without
// accepting anything, and the slices are committed in order: each survivor is tested only
// against the words accepted since its walk last took words in. A walk takes in the words
// committed while it runs: the latest words are the ones that reject most of its candidates.
// The snapshot, and what is taken in, are a part of the true code, so a candidate they reject
// is rejected, and what the commits accept is exactly what the sequential pass accepts. A
// thread's next slice goes on from the nodes its last one shares with it.
// Whichever thread finds the oldest slice done commits it at once, and the ones after it that
// are done too: a slice that waited for a busy thread would leave the snapshots of every slice
// begun meanwhile further behind, and those prune less. The calling thread polls with the
// commits held, so the poll's pump sees a table that does not change.
class ParallelPass {
 public:
  ParallelPass(CodeTable& table, const PassShape& shape, const KernelOps& kernel,
               const ProgressPoll* poll, const SearchOptions& options, unsigned threads,
               const Lead& lead)
      : table_(table),
        shape_(shape),
        kernel_(kernel),
        tuning_(options.walk),
        poll_(poll),
        slotCount_(SlotsPerThread * threads),
        capacity_(SurvivorsApart(shape) ? ApartCapacity : SurvivorCapacity),
        slots_(SliceStore(slotCount_, capacity_)),
        sizer_(options.sliceCandidates, ParallelSliceNs,
               SurvivorsApart(shape) ? capacity_ / 2 : FewSurvivors),
        nextRank_(lead.rank),
        // Where the survivors are apart, the threads share one walk's work and nothing more:
        // one thread has nothing to win, and its comparison holds them all back.
        probeAfterNs_(SurvivorsApart(shape) ? -1 : options.aloneProbeAfterNs),
        seed_(*lead.record),
        pass_(++passCounter),
        published_(table.count) {}

  // `mine` is the calling thread's walker.
  void Run(unsigned helpers, ThreadWalker& mine) {
    ThreadPool& pool = ThreadPool::Shared();
    const unsigned started = pool.Start(helpers, [this](unsigned) { Work(); });
    try {
      if (started == 0 && poll_ != nullptr && poll_->noWorkerThreads) poll_->noWorkerThreads();
      CallingThread(mine);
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
  using Lock = std::unique_lock<std::mutex>;

  Slice& SlotOf(std::uint64_t index) { return slots_[index % slotCount_]; }
  bool Finished() const { return committed_ == claimed_ && nextRank_ >= shape_.total; }

  // Takes the next slice if there is one and its slot is free; false when there is nothing
  // to take now.
  bool Claim(Lock&, std::uint64_t& index) {
    if (cancelled_ || paused_ || nextRank_ >= shape_.total) return false;
    if (claimed_ >= committed_ + slotCount_) return false;
    index = claimed_++;
    Slice& slot = SlotOf(index);
    slot.begin = nextRank_;
    slot.end = std::min(shape_.total, nextRank_ + sizer_.Next());
    slot.done = false;
    nextRank_ = slot.end;
    return true;
  }

  // Tests the slice, then commits what is ready; returns with the lock held.
  void TestSlice(Lock& lock, Slice& slot, ThreadWalker& mine) {
    lock.unlock();
    const std::uint32_t snapshot = published_.load(std::memory_order_acquire);
    // Where the survivors are apart, the words committed since the walker's start reject none
    // of its candidates: it takes in none of them.
    const bool apart = SurvivorsApart(shape_);
    if (mine.pass != pass_ || mine.walker.WordsSeen() > snapshot) {
      mine.pass = pass_;
      mine.walker.Start(shape_, kernel_, tuning_, table_.words, snapshot);
      mine.walker.Adopt(seed_);
    } else if (!apart) {
      mine.walker.Extend(table_.words, mine.walker.WordsSeen(), snapshot);
    }
    WalkOutput out;
    out.survivors = slot.survivors.data();
    out.seenBy = apart ? nullptr : slot.seenBy.data();
    out.capacity = capacity_;
    out.published = apart ? nullptr : &published_;
    const Clock::time_point t0 = Clock::now();
    mine.walker.Walk(slot.begin, slot.end, out);
    const Clock::duration spent = Clock::now() - t0;
    slot.count = CatchUp(slot, out.count);
    slot.full = out.full;
    slot.resume = out.resume;
    lock.lock();
    slot.done = true;
    sizer_.Took(slot.end - slot.begin, Nanoseconds(spent), out.count);
    if (callerIdle_) {
      changed_.notify_all();
    } else {
      CommitReady(lock, mine);
    }
    HelpCatchUp(lock, mine);
  }

  // Brings the survivors of slices that wait for their commit up to the words committed
  // since, so that the commits find little left to test.
  void HelpCatchUp(Lock& lock, ThreadWalker& mine) {
    if (SurvivorsApart(shape_)) return;
    // The commits move on meanwhile, and the slots they free are claimed again.
    for (std::uint64_t index = committed_ + 1; index < claimed_ && !cancelled_;
         index = std::max(index + 1, committed_ + 1)) {
      Slice& slot = SlotOf(index);
      if (!slot.done || slot.catchingUp || slot.full ||
          published_.load(std::memory_order_relaxed) - slot.caughtUp < CatchUpWords) {
        continue;
      }
      slot.catchingUp = true;
      lock.unlock();
      slot.count = CatchUp(slot, slot.count);
      lock.lock();
      slot.catchingUp = false;
      if (index == committed_) CommitReady(lock, mine);
    }
  }

  // Tests the survivors against the words committed since the walk last took some in, here
  // on the slice's own thread rather than in the commits, which run one at a time: where
  // most candidates survive, that is most of their work. Returns how many survive.
  std::uint32_t CatchUp(Slice& slot, std::uint32_t count) {
    if (SurvivorsApart(shape_)) return count;
    const std::uint32_t now = published_.load(std::memory_order_acquire);
    slot.caughtUp = now;
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t x = slot.survivors[i];
      const std::uint32_t since = slot.seenBy[i];
      if (since < now && kernel_.anyCloser(table_.words + since, now - since, x, shape_.d)) {
        continue;
      }
      slot.survivors[kept] = x;
      slot.seenBy[kept++] = std::max(since, now);
    }
    return kept;
  }

  // Commits the oldest slices while they are done, unless some thread holds the commits;
  // returns with the lock held, or unlocked when a commit throws.
  void CommitReady(Lock& lock, ThreadWalker& mine) {
    if (committing_) return;
    committing_ = true;
    while (!cancelled_ && committed_ < claimed_ && SlotOf(committed_).done &&
           !SlotOf(committed_).catchingUp) {
      Slice& slot = SlotOf(committed_);
      lock.unlock();
      CommitSlice(slot, mine);
      lock.lock();
      ++committed_;
      committedRank_ = slot.end;
      published_.store(table_.count, std::memory_order_release);
      changed_.notify_all();
    }
    committing_ = false;
    changed_.notify_all();
  }

  // A worker's part: slices until there are none left or the pass is cancelled.
  void Work() {
    try {
      LentWalker mine;
      Lock lock(mutex_);
      for (;;) {
        std::uint64_t index = 0;
        while (!Claim(lock, index)) {
          if (cancelled_ || nextRank_ >= shape_.total) return;
          changed_.wait(lock);
        }
        TestSlice(lock, SlotOf(index), *mine);
      }
    } catch (...) {
      // A commit or a slice failed: nothing more is committed, and the calling thread must not
      // wait for it.
      std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      cancelled_ = true;
      changed_.notify_all();
    }
  }

  // The calling thread: tests slices like the others, and polls between them; now and then
  // it holds the others back and walks on its own, to compare.
  void CallingThread(ThreadWalker& mine) {
    Lock lock(mutex_);
    // The parallel pass is timed over the second half of each stretch between comparisons:
    // the threads' start and their walkers' first lists fall in the first.
    std::int64_t probeEvery = probeAfterNs_;
    Clock::time_point probeAt = Clock::now() + std::chrono::nanoseconds(probeEvery);
    Clock::time_point windowStart = probeAt - std::chrono::nanoseconds(probeEvery / 2);
    std::uint64_t windowRank = 0;
    std::uint64_t windowSlices = 0;
    std::uint32_t windowWords = 0;
    bool windowOpen = false;
    committedRank_ = nextRank_;
    for (;;) {
      if (failure_) std::rethrow_exception(failure_);
      if (Finished()) return;
      const Clock::time_point now = Clock::now();
      if (!windowOpen && now >= windowStart) {
        windowOpen = true;
        windowStart = now;
        windowRank = committedRank_;
        windowSlices = committed_;
        windowWords = published_.load(std::memory_order_relaxed);
      }
      // A stretch in which fewer slices than there are slots were committed says little: one
      // thread that the system held back holds up all the commits after its slice.
      if (probeEvery >= 0 && !paused_ && windowOpen && now >= probeAt &&
          committed_ - windowSlices >= slotCount_) {
        const std::uint64_t accepted = published_.load(std::memory_order_relaxed) - windowWords;
        if (accepted * DenseAcceptance >= committedRank_ - windowRank) {
          paused_ = true;
        } else {
          // A sparse stretch: looked at again after twice as long.
          probeEvery = std::max<std::int64_t>(1, 2 * probeEvery);
          probeAt = now + std::chrono::nanoseconds(probeEvery);
          windowStart = probeAt - std::chrono::nanoseconds(probeEvery / 2);
          windowOpen = false;
        }
      }
      if (paused_ && committed_ == claimed_ && !committing_) {
        const double parallelRate =
            static_cast<double>(committedRank_ - windowRank) /
            std::max<std::int64_t>(1, Nanoseconds(Clock::now() - windowStart));
        committing_ = true;
        lock.unlock();
        const std::uint64_t at = WalkAlone(mine, parallelRate);
        lock.lock();
        committing_ = false;
        paused_ = false;
        nextRank_ = at;
        committedRank_ = at;
        probeEvery = std::max<std::int64_t>(1, 2 * probeEvery);
        probeAt = Clock::now() + std::chrono::nanoseconds(probeEvery);
        windowStart = probeAt - std::chrono::nanoseconds(probeEvery / 2);
        windowOpen = false;
        changed_.notify_all();
        continue;
      }
      if (ProgressDue(poll_)) {
        changed_.wait(lock, [this] { return !committing_ || cancelled_; });
        if (failure_) std::rethrow_exception(failure_);
        committing_ = true;
        lock.unlock();
        try {
          RunProgressPoll(*poll_, shape_.w, table_.count);
        } catch (...) {
          // The commits stay held: the table ends where the poll saw it.
          lock.lock();
          cancelled_ = true;
          changed_.notify_all();
          throw;
        }
        lock.lock();
        committing_ = false;
        // What was done meanwhile waits for no other slice to finish.
        CommitReady(lock, mine);
        continue;
      }
      std::uint64_t index = 0;
      if (Claim(lock, index)) {
        TestSlice(lock, SlotOf(index), mine);
        continue;
      }
      callerIdle_ = true;
      changed_.wait_for(lock, PollWait);
      callerIdle_ = false;
      CommitReady(lock, mine);
    }
  }

  // With the others held back and every slice committed: walks on from nextRank_ alone for
  // AloneProbeNs, and on to the end of the pass where that goes faster than the parallel
  // pass went (`parallelRate`, candidates a nanosecond). Where many candidates survive, the
  // commits run one at a time and most slices walk again the top of the tree, whose lists
  // hold most of the code; on a busy machine the threads wait for one another. None of it
  // changes a word. Returns where it ended.
  std::uint64_t WalkAlone(ThreadWalker& mine, double parallelRate) {
    mine.pass = pass_;
    mine.walker.Start(shape_, kernel_, tuning_, table_.words, table_.count);
    mine.walker.Adopt(seed_);
    WalkOutput out;
    out.table = &table_;
    out.poll = poll_;
    SliceSizer sizer(0);
    std::uint64_t at = nextRank_;
    std::uint64_t walked = 0;
    std::int64_t walkNs = 0;
    // The first slice walks the top of the tree too, which the slices after it go on from:
    // a walk to the end would not pay for that again.
    for (bool first = true; at < shape_.total && walkNs < AloneProbeNs; first = false) {
      const std::uint64_t end = std::min(shape_.total, at + sizer.Next());
      const Clock::time_point t0 = Clock::now();
      mine.walker.Walk(at, end, out);
      const std::int64_t ns = Nanoseconds(Clock::now() - t0);
      sizer.Took(end - at, ns);
      if (!first) {
        walked += end - at;
        walkNs += ns;
      }
      at = end;
    }
    // Clearly faster: the pass ends on one thread for good.
    const bool alone = static_cast<double>(walked) / std::max<std::int64_t>(1, walkNs) >
                       AloneMargin * parallelRate;
    if (alone && at < shape_.total) {
      mine.walker.Walk(at, shape_.total, out);
      at = shape_.total;
    }
    published_.store(table_.count, std::memory_order_release);
    return at;
  }

  void CommitSlice(const Slice& slot, ThreadWalker& mine) {
    const std::uint32_t d = shape_.d;
    const bool apart = SurvivorsApart(shape_);
    for (std::uint32_t i = 0; i < slot.count; ++i) {
      const std::uint32_t x = slot.survivors[i];
      if (apart) {
        AppendCodeWord(table_, x);
        continue;
      }
      const std::uint32_t since = slot.seenBy[i];
      if (!kernel_.anyCloser(table_.words + since, table_.count - since, x, d)) {
        AppendCodeWord(table_, x);
      }
    }
    if (slot.full) {
      // Too many survivors: the snapshot was far behind. The rest goes the sequential way.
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
  const std::uint32_t capacity_;  // survivors a slice keeps
  Slice* const slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  SliceSizer sizer_;
  std::uint64_t nextRank_;
  std::uint64_t claimed_ = 0;    // slices handed out
  std::uint64_t committed_ = 0;  // slices committed, all before any not yet committed
  // Some thread commits, or the calling thread polls: only it touches the table's end.
  bool committing_ = false;
  // The calling thread waits for work: it commits what is done. Where the commits are most of
  // the work (codes with many words close together), they then stay on one core, whose cache
  // holds the table's last words that every commit reads.
  bool callerIdle_ = false;
  // The calling thread compares the pass with one thread walking alone: no slice is claimed.
  bool paused_ = false;
  const std::int64_t probeAfterNs_;
  std::uint64_t committedRank_ = 0;  // where the last slice committed ends
  bool cancelled_ = false;
  std::exception_ptr failure_;  // of a worker
  // Each walker of the pass starts from what the calling thread's gates learned before the
  // others woke, instead of paying for every test's first tries itself.
  const WalkRecord seed_;
  const std::uint64_t pass_;
  // The table's count after the last commit: the words below it never change again.
  std::atomic<std::uint32_t> published_;
};

}  // namespace

void FastSearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                           const ProgressPoll* poll, const SearchOptions& options) {
  PassShape shape = MakePassShape(table.width, w, d);
  if (!options.filter.excluded.empty()) shape.excluded = &options.filter.excluded;
  const KernelOps& kernel = KernelFor(options.kernel);
  const unsigned threads =
      std::min(options.threads == 0 ? AllCores() : options.threads, MaxSearchThreads);
  const std::uint64_t smallest =
      options.sliceCandidates != 0 ? 2 * options.sliceCandidates : ParallelMinCandidates;
  const bool parallel = threads > 1 && shape.total >= smallest;
  LentWalker mine;
  const Lead lead = SequentialPass(*mine, table, shape, kernel, poll, options, parallel);
  if (lead.rank >= shape.total) return;
  // Each walker's lists hold about what the calling thread's hold after its lead: in a dense
  // code of millions of words, the top lists take most of the code each. One other thread
  // at least, so that the pass can still compare itself with one thread walking alone.
  const std::size_t each = std::max<std::size_t>(1, (*mine).walker.Footprint());
  if (!SurvivorsApart(shape) && each > DenseParallelListBytes) {
    WalkOutput out;
    out.table = &table;
    out.poll = poll;
    (*mine).walker.Walk(lead.rank, shape.total, out);
    return;
  }
  const unsigned helpers = static_cast<unsigned>(
      std::clamp<std::size_t>(ParallelListBytes / each, 1, threads - 1));
  // The pool and the slots serve one parallel pass at a time.
  static std::mutex parallelPasses;
  std::lock_guard<std::mutex> lock(parallelPasses);
  ParallelPass pass(table, shape, kernel, poll, options, helpers + 1, lead);
  pass.Run(helpers, *mine);
}

}  // namespace cdist
