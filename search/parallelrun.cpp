// @brief Work on the calling thread and the search's pool together.
#include "search/parallelrun.h"

#include "search/threadpool.h"

namespace cdist {

// Wraps the work so that a throw raises the stop flag before it travels on, then runs it here and
// on the pool.
void RunOnThreads(unsigned threads, const ProgressPoll* poll, std::atomic<bool>& stop,
                  const std::function<void(const ProgressPoll*)>& work) {
  const auto guarded = [&stop, &work](const ProgressPoll* p) {
    try {
      work(p);
    } catch (...) {
      stop.store(true);
      throw;
    }
  };
  if (threads <= 1) {
    guarded(poll);
    return;
  }
  ThreadPool& pool = ThreadPool::Shared();
  // The caller is one of the threads: 4 asks for 3 workers.
  const unsigned started = pool.Start(threads - 1, [&guarded](unsigned) { guarded(nullptr); });
  if (started == 0 && poll != nullptr && poll->noWorkerThreads) poll->noWorkerThreads();
  try {
    guarded(poll);
  } catch (...) {
    // The workers still use guarded by reference, so they must finish before this frame unwinds.
    pool.Join();
    throw;
  }
  pool.Join();
}

}  // namespace cdist
