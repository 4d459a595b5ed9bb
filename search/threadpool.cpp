// @brief The worker threads of the fast search: made once, idle between searches.
#include "search/threadpool.h"

#include <exception>
#include <utility>

namespace cdist {

ThreadPool& ThreadPool::Shared() {
  // Never destroyed: in a Windows DLL the destructor would run once the process has ended
  // every thread, and wait for them forever. Idle threads end with the process.
  static ThreadPool* const pool = new ThreadPool;
  return *pool;
}

ThreadPool::~ThreadPool() {
  {
    // Setting quit_ under the lock keeps a worker that has just tested it from going to sleep
    // after the notify.
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

unsigned ThreadPool::Start(unsigned helpers, std::function<void(unsigned)> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  try {
    while (threads_.size() < helpers) {
      const unsigned index = static_cast<unsigned>(threads_.size());
      // The new thread blocks on mutex_ until Start returns, so it first sees the job complete.
      threads_.emplace_back([this, index] { Run(index); });
    }
  } catch (const std::exception&) {
    // std::system_error or std::bad_alloc: the job runs on the threads there are.
    helpers = static_cast<unsigned>(threads_.size());
  }
  job_ = std::move(job);
  helpers_ = helpers;
  // With no helpers this is 0 and Join does not wait.
  running_ = helpers;
  failure_ = nullptr;
  ++generation_;
  wake_.notify_all();
  return helpers;
}

void ThreadPool::Join() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return running_ == 0; });
  job_ = nullptr;
  // The exchange empties failure_, so a failure is rethrown once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void ThreadPool::Run(unsigned index) {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // With helpers_ at 2, thread 2 sleeps on without updating seen; a later job for 3 still wakes
    // it.
    wake_.wait(lock, [&] { return quit_ || (generation_ != seen && index < helpers_); });
    if (quit_) return;
    seen = generation_;
    // A reference is enough: Join clears job_ only after running_ reaches 0.
    std::function<void(unsigned)>& job = job_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      job(index);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure && !failure_) failure_ = failure;
    if (--running_ == 0) done_.notify_all();
  }
}

}  // namespace cdist
