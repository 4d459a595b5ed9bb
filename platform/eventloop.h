// @brief The message loop, the pump that a running search calls, and the edge at which a handler's
// failure is kept away from the window system and handed on.
//
// Neither a toolkit's event dispatch nor a window system's callback may be unwound by an
// exception, so every handler runs through RunHandler: a failure is caught there, no further
// handler runs in that pump, and the pump rethrows it once the window system has returned. Inside
// a search that unwinds the search; at the top it reaches the error loop.
#pragma once

#include <exception>
#include <functional>

namespace cdist::platform {

class Window;

// Runs one event handler. Skips it when an earlier handler's failure is still on its way out.
void RunHandler(const std::function<void()>& handler) noexcept;
// Keeps a failure caught at a window procedure's edge, unless one is kept already.
void KeepHandlerFailure(std::exception_ptr failure) noexcept;
bool HandlerFailurePending();
// Rethrows the kept failure, if any, and forgets it.
void RethrowHandlerFailure();

// Handles every message that is waiting, then rethrows a handler's failure.
void PumpMessages();
// Waits for at least one message and handles what has arrived, then rethrows as PumpMessages does.
void WaitMessage();

// Asks the message loop to end; the request is a message, so it takes effect in a later pump.
void PostQuitMessage();
bool QuitRequested();
// Only for running another loop in the same process (tests).
void ClearQuitRequest();

// Makes window the main window, shows it and runs until a quit request; then releases the window
// with everything it owns. A handler's failure leaves the loop with the window untouched, so the
// caller can show it and enter the loop again.
void RunMessageLoop(Window* window);

}  // namespace cdist::platform
