// @brief The progress timer on the multimedia timer service, whose thread runs the ticks.
#include <windows.h>
#include <mmsystem.h>

#include "platform/progresstimer.h"
#include "search/exception.h"

namespace cdist::platform {

struct ProgressTimer::Native {
  Native(std::chrono::milliseconds interval, TickHandler onTick)
      : interval(interval), onTick(std::move(onTick)) {}

  static void CALLBACK Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    static_cast<Native*>(reinterpret_cast<void*>(user))->onTick();
  }

  const std::chrono::milliseconds interval;
  const TickHandler onTick;
  UINT event = 0;  // 0 while stopped
};

ProgressTimer::ProgressTimer(std::chrono::milliseconds interval, TickHandler onTick)
    : native_(std::make_unique<Native>(interval, std::move(onTick))) {}

ProgressTimer::~ProgressTimer() { Disable(); }

void ProgressTimer::Enable() {
  Native& n = *native_;
  if (n.event) return;
  // Resolution 0, the finest there is. A synchronous kill lets no tick follow timeKillEvent, so
  // the handler never runs on a released timer.
  n.event = timeSetEvent(static_cast<UINT>(n.interval.count()), 0, &Native::Tick,
                         reinterpret_cast<DWORD_PTR>(&n),
                         TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
  if (!n.event) throw Exception("The progress timer could not be started");
}

void ProgressTimer::Disable() {
  Native& n = *native_;
  if (!n.event) return;
  timeKillEvent(n.event);
  n.event = 0;
}

bool ProgressTimer::Enabled() const { return native_->event != 0; }

}  // namespace cdist::platform
