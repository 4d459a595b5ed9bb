// @brief The message loop over a queue of tasks that tests and timers post, and the pump.
#include "platform/eventloop.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

#include "platform/application.h"
#include "platform/null/native.h"

namespace cdist::platform {

namespace {

struct Message {
  bool quit = false;
  std::function<void()> task;
};

std::mutex queueMutex;
std::condition_variable queueFilled;
std::deque<Message> queue;
bool quitRequested = false;

// Nothing posts from outside but tests and timers: a loop that waits this long waits for nothing,
// and fails instead of hanging.
constexpr auto LongestWait = std::chrono::seconds(30);

void Post(Message message) {
  {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(message));
  }
  queueFilled.notify_all();
}

bool TakeOne(Message& message) {
  std::lock_guard lock(queueMutex);
  if (queue.empty()) return false;
  message = std::move(queue.front());
  queue.pop_front();
  return true;
}

}  // namespace

namespace null {

void PostTask(std::function<void()> task) { Post({false, std::move(task)}); }

// Handles every waiting message, as a modal loop does: a failure is kept, not raised.
void HandleWaitingMessages() {
  Message message;
  while (TakeOne(message)) {
    if (message.quit) {
      quitRequested = true;
    } else {
      RunHandler(message.task);
    }
  }
}

bool WaitForMessage(std::chrono::milliseconds longest) {
  std::unique_lock lock(queueMutex);
  return queueFilled.wait_for(lock, longest, [] { return !queue.empty(); });
}

}  // namespace null

void PumpMessages() {
  null::HandleWaitingMessages();
  RethrowHandlerFailure();
}

void WaitMessage() {
  RethrowHandlerFailure();
  if (!null::WaitForMessage(std::chrono::duration_cast<std::chrono::milliseconds>(LongestWait)))
    throw std::runtime_error("the message loop waited for a message that nothing was to send");
  PumpMessages();
}

void PostQuitMessage() { Post({true, {}}); }

bool QuitRequested() { return quitRequested; }

void ClearQuitRequest() {
  {
    std::lock_guard lock(queueMutex);
    std::erase_if(queue, [](const Message& message) { return message.quit; });
  }
  quitRequested = false;
}

void RunMessageLoop(Window* window) {
  SetApplicationMainWindow(window);
  window->Show();
  while (!quitRequested) {
    WaitMessage();
    PumpMessages();
  }
  delete window;
}

}  // namespace cdist::platform
