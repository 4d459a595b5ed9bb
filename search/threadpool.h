// @brief The worker threads of the fast search: made once, idle between searches.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cdist {

// Runs one job at a time on some of its threads while the caller works beside them. Threads
// are made when a job first needs them and then wait for the next job until the program ends.
class ThreadPool {
 public:
  static ThreadPool& Shared();

  ThreadPool() = default;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;
  ~ThreadPool();

  // Starts job(0) .. job(k - 1), each on its own pool thread, and returns k at once. k is
  // helpers unless the system refuses a new thread (no memory for its stack, a thread limit):
  // then it is the threads the pool has, maybe none. Only one job runs at a time; Join must
  // follow.
  unsigned Start(unsigned helpers, std::function<void(unsigned)> job);
  // Waits until every part of the job has returned, then rethrows the first failure of one.
  void Join();

 private:
  void Run(unsigned index);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  std::function<void(unsigned)> job_;
  std::uint64_t generation_ = 0;
  unsigned helpers_ = 0;  // threads that take part in the current job
  unsigned running_ = 0;  // of those, the ones not yet returned
  std::exception_ptr failure_;
  bool quit_ = false;
};

}  // namespace cdist
