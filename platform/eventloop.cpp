// @brief The message loop, the pump and the handler edge.
#include "platform/eventloop.h"

#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include "platform/application.h"

namespace cdist::platform {

namespace {
std::exception_ptr handlerFailure;
bool quitRequested = false;
}  // namespace

void RunHandler(const std::function<void()>& handler) noexcept {
  if (handlerFailure) return;
  try {
    handler();
  } catch (...) {
    handlerFailure = std::current_exception();
  }
}

bool HandlerFailurePending() { return static_cast<bool>(handlerFailure); }

void RethrowHandlerFailure() {
  if (handlerFailure) std::rethrow_exception(std::exchange(handlerFailure, nullptr));
}

void PumpMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  RethrowHandlerFailure();
}

void WaitMessage() {
  // A failure kept by a nested loop (a modal box) must not wait for the next event.
  RethrowHandlerFailure();
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  RethrowHandlerFailure();
}

void PostQuitMessage() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { quitRequested = true; }, Qt::QueuedConnection);
}

bool QuitRequested() { return quitRequested; }
void ClearQuitRequest() { quitRequested = false; }

void RunMessageLoop(QWidget* window) {
  SetApplicationMainWindow(window);
  window->show();
  while (!quitRequested) {
    WaitMessage();
    PumpMessages();
    // Without a QEventLoop running, objects released with deleteLater go here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  delete window;
}

}  // namespace cdist::platform
