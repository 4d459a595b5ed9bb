// @brief The handler edge: a failure kept until the pump that ran it returns.
#include <utility>

#include "platform/eventloop.h"

namespace cdist::platform {

namespace {
std::exception_ptr handlerFailure;
}  // namespace

void RunHandler(const std::function<void()>& handler) noexcept {
  if (handlerFailure) return;
  try {
    handler();
  } catch (...) {
    handlerFailure = std::current_exception();
  }
}

void KeepHandlerFailure(std::exception_ptr failure) noexcept {
  if (!handlerFailure) handlerFailure = std::move(failure);
}

bool HandlerFailurePending() { return static_cast<bool>(handlerFailure); }

void RethrowHandlerFailure() {
  if (handlerFailure) std::rethrow_exception(std::exchange(handlerFailure, nullptr));
}

}  // namespace cdist::platform
