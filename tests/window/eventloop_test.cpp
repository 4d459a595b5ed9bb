// @brief The message loop and the handler edge: a handler's failure leaves the window system's
// dispatch, stops the pump it happened in, unwinds whatever pumped, and leaves the loop with the
// window intact.
#include <gtest/gtest.h>

#include <memory>

#include "driver.h"
#include "platform/eventloop.h"
#include "platform/events.h"
#include "platform/window.h"
#include "search/exception.h"

namespace cdist::platform {
namespace {

struct Context {};

// Tells when the window that adopted it is released.
struct ReleaseFlag {
  explicit ReleaseFlag(bool& released) : released(released) {}
  ~ReleaseFlag() { released = true; }
  bool& released;
};

std::string PumpFailure() {
  try {
    PumpMessages();
  } catch (const Exception& e) {
    return e.what();
  }
  return {};
}

class EventLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearQuitRequest();
    window = new Window("Loop");
    window->Adopt(std::make_unique<ReleaseFlag>(released));
    window->SetClientSize(200, 100);
  }
  void TearDown() override {
    if (!released) delete window;
    ClearQuitRequest();
  }

  Button& NewButton(const std::string& name, int top) {
    Button& button = Button::Create(*window, name, name);
    button.SetBounds({10, top, 80, 22});
    return button;
  }

  Window* window = nullptr;
  bool released = false;
};

TEST_F(EventLoop, FailureComesOutOfThePumpAndStopsIt) {
  ASSERT_TRUE(driver::ShowAndActivate(*window));
  Context context;
  Button& failing = NewButton("failing", 10);
  Button& later = NewButton("later", 40);
  int laterRuns = 0;
  OnClick(failing, context, [](Context&) { throw Exception("first failure"); });
  OnClick(later, context, [&laterRuns](Context&, Button&) { ++laterRuns; });
  driver::QueueClick(failing);
  driver::QueueClick(later);

  EXPECT_EQ(PumpFailure(), "first failure");
  EXPECT_EQ(laterRuns, 0);
  EXPECT_FALSE(HandlerFailurePending());
  driver::Click(later);  // the edge works normally again
  EXPECT_EQ(laterRuns, 1);
}

TEST_F(EventLoop, FailureUnwindsTheHandlerThatPumped) {
  // The shape of a search: Start pumps, Stop throws inside that pump, Start's clean-up runs,
  // and the failure then comes out of the outer pump.
  ASSERT_TRUE(driver::ShowAndActivate(*window));
  Context context;
  Button& start = NewButton("start", 10);
  Button& stop = NewButton("stop", 40);
  bool cleanedUp = false;
  bool finished = false;
  OnClick(stop, context, [](Context&) { throw Exception("Process stopped!"); });
  OnClick(start, context, [&](Context&) {
    driver::QueueClick(stop);
    try {
      for (int i = 0; i < 100; ++i) PumpMessages();
    } catch (...) {
      cleanedUp = true;
      throw;
    }
    finished = true;
  });
  driver::QueueClick(start);

  EXPECT_EQ(PumpFailure(), "Process stopped!");
  EXPECT_TRUE(cleanedUp);
  EXPECT_FALSE(finished);
}

TEST_F(EventLoop, QuitRequestTakesEffectInAPump) {
  PostQuitMessage();
  EXPECT_FALSE(QuitRequested());
  PumpMessages();
  EXPECT_TRUE(QuitRequested());
}

TEST_F(EventLoop, LoopShowsTheWindowAndReleasesItAtQuit) {
  bool shown = false;
  driver::Post([&] {
    shown = window->Visible();
    PostQuitMessage();
  });
  RunMessageLoop(window);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(released);
}

TEST_F(EventLoop, FailureLeavesTheLoopWithTheWindowIntact) {
  Context context;
  Button& button = NewButton("x", 10);
  OnClick(button, context, [](Context&) { throw Exception("boom"); });
  driver::QueueClick(button);
  std::string message;
  try {
    RunMessageLoop(window);
  } catch (const Exception& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "boom");
  ASSERT_FALSE(released);
  EXPECT_TRUE(window->Visible());

  driver::Post([] { PostQuitMessage(); });
  RunMessageLoop(window);  // entered again, same window
  EXPECT_TRUE(released);
}

TEST_F(EventLoop, FailureKeptOutsideAPumpDoesNotWaitForTheNextMessage) {
  // As a handler run by a modal box's own loop leaves it: no pump of ours saw it yet.
  RunHandler([] { throw Exception("kept"); });
  bool handledFirst = false;
  driver::Post([&handledFirst] { handledFirst = true; });
  std::string message;
  try {
    RunMessageLoop(window);
  } catch (const Exception& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "kept");
  EXPECT_FALSE(handledFirst) << "the loop handled a message before raising the kept failure";
  PumpMessages();  // the posted task, before the window goes
}

}  // namespace
}  // namespace cdist::platform
