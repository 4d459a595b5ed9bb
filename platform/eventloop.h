// @brief The message loop, the pump that a running search calls, and the edge at which a handler's
// failure is kept away from Qt and handed on.
//
// Qt does not let an exception pass through its event dispatch, so every handler runs through
// RunHandler: a failure is caught there, no further handler runs in that pump, and the pump
// rethrows it once Qt has returned. Inside a search that unwinds the search; at the top it reaches
// the error loop.
#pragma once

#include <functional>

class QWidget;

namespace cdist::platform {

// Runs one event handler. Skips it when an earlier handler's failure is still on its way out.
void RunHandler(const std::function<void()>& handler) noexcept;
bool HandlerFailurePending();
// Rethrows the kept failure, if any, and forgets it.
void RethrowHandlerFailure();

// Handles every event that is waiting, then rethrows a handler's failure.
void PumpMessages();
// Waits for at least one event and handles what has arrived, then rethrows as PumpMessages does.
void WaitMessage();

// Asks the message loop to end; the request is an event, so it takes effect in a later pump.
void PostQuitMessage();
bool QuitRequested();
// Only for running another loop in the same process (tests).
void ClearQuitRequest();

// Makes window the main window, shows it and runs until a quit request; then releases the window
// with everything it owns. A handler's failure leaves the loop with the window untouched, so the
// caller can show it and enter the loop again.
void RunMessageLoop(QWidget* window);

}  // namespace cdist::platform
