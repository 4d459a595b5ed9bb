// @brief The message loop and the pump over Qt's event dispatch.
#include "platform/eventloop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include "platform/application.h"
#include "platform/window.h"

namespace cdist::platform {

namespace {
bool quitRequested = false;
}  // namespace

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

void RunMessageLoop(Window* window) {
  SetApplicationMainWindow(window);
  window->Show();
  while (!quitRequested) {
    WaitMessage();
    PumpMessages();
    // Without a QEventLoop running, objects released with deleteLater go here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  delete window;
}

}  // namespace cdist::platform
