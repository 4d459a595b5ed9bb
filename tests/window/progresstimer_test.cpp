// @brief The progress timer's own thread: its period, switching it off, and its release.
#include "platform/progresstimer.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace cdist::platform {
namespace {

using namespace std::chrono_literals;

struct TickCounter {
  std::atomic<int> ticks{0};
  std::atomic<bool> onOtherThread{false};
  std::thread::id owner = std::this_thread::get_id();

  ProgressTimer::TickHandler Handler() {
    return [this] {
      if (std::this_thread::get_id() != owner) onOtherThread = true;
      ticks.fetch_add(1);
    };
  }
  // Generous deadline: a loaded machine may be slow, but never early.
  bool WaitFor(int count, std::chrono::milliseconds limit = 5s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (ticks.load() < count) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
};

TEST(ProgressTimer, TicksComeOncePerPeriodOnItsOwnThread) {
  TickCounter counter;
  ProgressTimer timer(50ms, counter.Handler());
  EXPECT_FALSE(timer.Enabled());
  const auto start = std::chrono::steady_clock::now();
  timer.Enable();
  EXPECT_TRUE(timer.Enabled());
  std::this_thread::sleep_for(25ms);
  // Read before the clock: a loaded machine may oversleep past the first tick.
  const int early = counter.ticks.load();
  if (std::chrono::steady_clock::now() - start < 50ms) {
    EXPECT_EQ(early, 0) << "a tick came before one period had passed";
  }
  ASSERT_TRUE(counter.WaitFor(6));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The Windows timer service counts whole milliseconds, so a tick may come up to one early.
  EXPECT_GE(elapsed, 300ms - 1ms) << "six ticks need six periods";
  EXPECT_TRUE(counter.onOtherThread.load());
}

TEST(ProgressTimer, EnablingARunningTimerKeepsItsBeat) {
  TickCounter counter;
  ProgressTimer timer(400ms, counter.Handler());
  const auto start = std::chrono::steady_clock::now();
  timer.Enable();
  std::this_thread::sleep_for(300ms);
  timer.Enable();
  ASSERT_TRUE(counter.WaitFor(1));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 650ms)
      << "the second Enable restarted the period";
}

TEST(ProgressTimer, DisableStopsTheTicksAndEnableResumesThem) {
  TickCounter counter;
  ProgressTimer timer(20ms, counter.Handler());
  timer.Enable();
  ASSERT_TRUE(counter.WaitFor(2));
  timer.Disable();
  timer.Disable();  // a stopped timer ignores it
  EXPECT_FALSE(timer.Enabled());
  const int atDisable = counter.ticks.load();
  std::this_thread::sleep_for(150ms);
  // One tick may already have been under way when Disable returned.
  EXPECT_LE(counter.ticks.load(), atDisable + 1);

  const int beforeEnable = counter.ticks.load();
  timer.Enable();
  EXPECT_TRUE(counter.WaitFor(beforeEnable + 2));
}

TEST(ProgressTimer, ReleaseJoinsTheThreadSoNoTickFollows) {
  auto counter = std::make_shared<TickCounter>();
  auto timer = std::make_unique<ProgressTimer>(5ms, counter->Handler());
  timer->Enable();
  ASSERT_TRUE(counter->WaitFor(2));
  timer.reset();
  const int atRelease = counter->ticks.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(counter->ticks.load(), atRelease);
}

TEST(ProgressTimer, ReleaseWorksInEveryState) {
  TickCounter counter;
  { ProgressTimer neverEnabled(5ms, counter.Handler()); }
  {
    ProgressTimer disabled(10s, counter.Handler());
    disabled.Enable();
    disabled.Disable();
  }
  { ProgressTimer pendingFirstTick(10s, counter.Handler()); pendingFirstTick.Enable(); }
  EXPECT_EQ(counter.ticks.load(), 0);
}

}  // namespace
}  // namespace cdist::platform
