// @brief Work shared by the calling thread and the search's worker threads, for other parts of
// the engine.
#pragma once

#include <atomic>
#include <functional>

#include "search/progress.h"

namespace cdist {

// Runs work(poll) on the calling thread and work(nullptr) on threads - 1 worker threads beside
// it (fewer where the system refuses some), and returns once every part has. Each part should
// claim pieces of the work until none is left, so that whoever runs takes it all, and should
// watch `stop`: a part that throws sets it, and its failure goes on once all have returned.
// Where a pool was wanted and no worker could start, poll->noWorkerThreads is called first.
// One such run at a time per process, as for the search itself.
void RunOnThreads(unsigned threads, const ProgressPoll* poll, std::atomic<bool>& stop,
                  const std::function<void(const ProgressPoll*)>& work);

}  // namespace cdist
