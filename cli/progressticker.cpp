// @brief The once-a-second beat of a search on the command line, and its progress line.
#include "cli/progressticker.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "cli/stopsignal.h"

namespace cdist::cli {

namespace {
using Clock = std::chrono::steady_clock;
// A background thread raises the shared flag once a second, and every 50 ms or so while a stop is
// requested, as the owner's calls redraw one line on standard error after a carriage return. The
// mutex guards done_ alone; shown_ and shownLength_ have no lock, so Show, Message and Finish must
// not run at the same time. The destructor calls Finish, which joins the thread, so the flag must
// outlive the ticker.
constexpr auto Period = std::chrono::seconds(1);
// How late a stop signal may be noticed at worst.
constexpr auto StopCheck = std::chrono::milliseconds(50);
}  // namespace

std::uint32_t TickCount() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(ms.count());
}

ProgressTicker::ProgressTicker(std::atomic<std::uint8_t>& pending, bool visible)
    : pending_(pending), visible_(visible) {
  try {
    thread_ = std::thread([this] { Beat(); });
  } catch (const std::exception& e) {
    startFailure_ = e.what();
  }
}

ProgressTicker::~ProgressTicker() {
  Finish();
}

void ProgressTicker::Beat() {
  auto next = Clock::now() + Period;
  std::unique_lock lock(mutex_);
  while (!done_) {
    wake_.wait_for(lock, StopCheck);
    if (done_) break;
    const auto now = Clock::now();
    // A late wake gives one beat, not a burst: with next at 5 s and now at 7.2 s, the flag is set
    // once and next moves to 8 s.
    if (now >= next) {
      pending_.store(1, std::memory_order_relaxed);
      while (next <= now) next += Period;
    }
    if (StopRequested()) pending_.store(1, std::memory_order_relaxed);
  }
}

void ProgressTicker::Show(const std::string& text) {
  if (!visible_) return;
  // Blanks over what a longer line left behind.
  const std::size_t blanks = text.size() < shownLength_ && shown_ ? shownLength_ - text.size() : 0;
  std::fprintf(stderr, "\r%s%*s", text.c_str(), static_cast<int>(blanks), "");
  std::fflush(stderr);
  shown_ = true;
  // The blanks count as well: 4 characters over a line of 10 keep the length at 10, so Finish
  // clears the full width.
  shownLength_ = text.size() + blanks;
}

void ProgressTicker::Message(const std::string& text) {
  std::fprintf(stderr, "%s%s\n", shown_ ? "\n" : "", text.c_str());
  std::fflush(stderr);
  shown_ = false;
}

void ProgressTicker::Finish(const std::string& last) {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  if (shown_) {
    if (last.empty()) {
      std::fprintf(stderr, "\r%*s\r", static_cast<int>(shownLength_), "");
    } else {
      Show(last);
      std::fputc('\n', stderr);
    }
    std::fflush(stderr);
    shown_ = false;
    shownLength_ = 0;
  }
}

}  // namespace cdist::cli
