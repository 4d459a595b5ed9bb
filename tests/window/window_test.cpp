// @brief The main window as a user meets it, on whichever backend it is built with: its state at
// start, the keyboard rules, the close guard, Start and Stop, the listing and the error loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "codeops/listing.h"
#include "driver.h"
#include "formfixture.h"
#include "platform/application.h"
#include "platform/eventloop.h"
#include "platform/messagebox.h"
#include "platform/progresstimer.h"
#include "search/codetable.h"
#include "search/greedy.h"
#include "ui/errorloop.h"
#include "ui/mainform.h"
#include "ui/refreshlisting.h"
#include "ui/runcontrol.h"

namespace cdist::ui {
namespace {

using namespace std::chrono_literals;
using driver::Key;
using Names = std::vector<std::string>;

// Drives the real main form through the driver and checks what a user would see: texts, focus,
// enabled controls, listing, status line and message boxes. The fixture supplies a fresh form,
// puts it into the running state on request, and records the boxes in place of a user answering
// them, calling onBox while one is up. Short tests act on the form directly and read the result;
// those about the error loop post their steps first and then run the loop until the window closes.
// Expected codes come from separate searches into tables of their own.
TEST_F(WindowTest, StartUpState) {
  MainForm& f = *form;
  EXPECT_EQ(f.MainWindow->Text(), "Code distance");
  EXPECT_EQ(f.BitsLabel->Text(), "Number of\nbits (1-32)");
  EXPECT_EQ(f.DistanceLabel->Text(), "Desired minimal\ncode distance");
  EXPECT_EQ(f.BitsEdit->Text(), "8");
  EXPECT_EQ(f.DistanceEdit->Text(), "4");
  const Names buttonTexts{f.StartButton->Text(), f.XorButton->Text(),  f.RndSwapButton->Text(),
                          f.SwapButton->Text(),  f.SortButton->Text(), f.SaveButton->Text(),
                          f.StopButton->Text()};
  EXPECT_EQ(buttonTexts, (Names{"Start", "XOR all..", "RND bit swap..", "Swap two bits..", "Sort",
                                "Save as..", "Stop"}));
  EXPECT_EQ(f.MainWindow->StatusText(), "-");
  EXPECT_EQ(f.ResultList->Count(), 0);

  EXPECT_FALSE(f.StopButton->Enabled());
  EXPECT_TRUE(f.StopButton->Visible());
  EXPECT_TRUE(f.ButtonPanel->Enabled());
  EXPECT_TRUE(f.StartButton->Enabled());
  EXPECT_EQ(f.MainWindow->DefaultButton(), f.StartButton);

  EXPECT_EQ(Focused(), "BitsEdit");
  EXPECT_EQ(f.BitsEdit->SelectedText(), "8");

  // Client area above the status bar, with the docked controls touching its edges.
  EXPECT_EQ(f.MainWindow->ClientRect(), (platform::Rect{0, 0, 462, 453}));
  EXPECT_EQ(f.ParamPanel->Bounds(), (platform::Rect{0, 0, 100, 453}));
  EXPECT_EQ(f.ResultList->Bounds(), (platform::Rect{100, 0, 362, 453}));
  // The client area leaves the status bar out, so the bar begins where the client's 453 pixels
  // end.
  EXPECT_EQ(f.MainWindow->StatusBarBounds().top, 453);
  EXPECT_EQ(f.MainWindow->StatusBarBounds().width, 462);

  // Stop lies in ButtonPanel's band, lined up with the buttons, and takes the clicks there.
  const platform::Rect stop = f.StopButton->Bounds();
  // Stop covers 179 to 201 from the top. Start has to end above that band and XOR to begin below
  // it, or Stop would hide part of a button.
  EXPECT_EQ(stop, (platform::Rect{8, 179, 81, 22}));
  EXPECT_TRUE(f.ButtonPanel->Bounds().Contains(stop));
  const platform::Rect stopOnScreen = f.StopButton->ScreenBounds();
  EXPECT_EQ(f.StartButton->ScreenBounds().left, stopOnScreen.left);
  EXPECT_LE(f.StartButton->ScreenBounds().Bottom(), stopOnScreen.top);
  EXPECT_GE(f.XorButton->ScreenBounds().top, stopOnScreen.Bottom());
  // The panel lies under this point as well, so the answer shows that Stop is in front of it.
  EXPECT_EQ(f.MainWindow->ControlAt(stopOnScreen.Centre()), f.StopButton);

  const platform::Point centre = f.MainWindow->OuterRect().Centre();
  const platform::Point screen = platform::ScreenRect().Centre();
  // Halving an odd width or height may round the centre by a pixel.
  EXPECT_NEAR(centre.x, screen.x, 1);
  EXPECT_NEAR(centre.y, screen.y, 1);
}

TEST_F(WindowTest, LayoutFollowsTheWindowSize) {
  MainForm& f = *form;
  driver::ResizeClient(*f.MainWindow, 700, 600);
  // Read back instead of assumed: the 600 pixels asked for include the status bar, and the docked
  // controls share what is left above it.
  const platform::Rect client = f.MainWindow->ClientRect();
  EXPECT_EQ(client.width, 700);
  EXPECT_EQ(f.ParamPanel->Bounds(), (platform::Rect{0, 0, 100, client.height}));
  EXPECT_EQ(f.ResultList->Bounds(), (platform::Rect{100, 0, 600, client.height}));
  EXPECT_EQ(f.MainWindow->StatusBarBounds().Bottom(), 600);
  EXPECT_EQ(f.MainWindow->StatusBarBounds().width, 700);

  // Far below the minimum, so the frame stops at its smallest outer size, 250 by 420.
  driver::ResizeClient(*f.MainWindow, 50, 50);
  EXPECT_EQ(f.MainWindow->OuterRect().Extent(), (platform::Size{250, 420}));
}

struct TabCase {
  const char* name;
  bool running;
  // Begins with BitsEdit, where the test sets the focus, and names the stops up to the wrap.
  Names order;
};

class TabOrder : public WindowTest, public ::testing::WithParamInterface<TabCase> {};

// Presses Tab as often as there are stops, so the last press must come back to the first. With the
// four stops of a running search that makes five names, BitsEdit at both ends. The way back is put
// together from the front, so both directions are held against the same list.
TEST_P(TabOrder, ForwardsAndBackwardsWithWrap) {
  if (GetParam().running) SetRunningState();
  const Names& order = GetParam().order;
  std::vector<std::uint32_t> words(100);
  for (std::uint32_t i = 0; i < 100; ++i) words[i] = i;
  ListWords(8, words);  // long enough for its scroll bar, which must not take the focus
  form->BitsEdit->SetFocus();

  Names forwards{Focused()};
  for (std::size_t i = 0; i < order.size(); ++i) {
    driver::PressKey(Key::Tab);
    forwards.push_back(Focused());
    // The cast gives null for buttons and the list, which have no text to select.
    if (auto* edit = dynamic_cast<platform::EditBox*>(form->MainWindow->FocusedControl())) {
      EXPECT_EQ(edit->SelectedText(), edit->Text()) << "entering by Tab selects the text";
    }
  }
  Names expected = order;
  expected.push_back(order.front());
  EXPECT_EQ(forwards, expected);

  Names backwards{Focused()};
  for (std::size_t i = 0; i < order.size(); ++i) {
    driver::PressKey(Key::Tab, driver::Shift);
    backwards.insert(backwards.begin(), Focused());
  }
  EXPECT_EQ(backwards, expected);
}

// While a search runs, the buttons on the disabled panel drop out of the order and Stop comes in;
// while idle it is the other way round.
INSTANTIATE_TEST_SUITE_P(
    Window, TabOrder,
    ::testing::Values(TabCase{"idle",
                              false,
                              {"BitsEdit", "DistanceEdit", "StartButton", "XorButton",
                               "RndSwapButton", "SwapButton", "SortButton", "SaveButton",
                               "ResultList"}},
                      TabCase{"running", true, {"BitsEdit", "DistanceEdit", "StopButton",
                                                "ResultList"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArrowCase {
  const char* name;
  const char* from;
  Key key;
  unsigned modifiers;
  // The same as from where the key must leave the focus alone.
  const char* to;
};

class ArrowKeys : public WindowTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowKeys, MoveTheFocusOrStayWithTheControl) {
  const ArrowCase& c = GetParam();
  Named(c.from).SetFocus();
  // Without this a case that expects the focus to stay could not tell staying from a focus that
  // was never set.
  ASSERT_EQ(Focused(), c.from);
  driver::PressKey(c.key, c.modifiers);
  EXPECT_EQ(Focused(), c.to);
}

// Stop lies between Start and XOR but is disabled here, so Down from Start passes it by. An edit
// box keeps Left for its caret and the list keeps Down for its lines, while the ends of the column
// do not wrap.
INSTANTIATE_TEST_SUITE_P(
    Window, ArrowKeys,
    ::testing::Values(
        ArrowCase{"DownInBitsEdit", "BitsEdit", Key::Down, 0, "DistanceEdit"},
        ArrowCase{"PageDownCountsAsDown", "BitsEdit", Key::PageDown, 0, "DistanceEdit"},
        ArrowCase{"UpInDistanceEdit", "DistanceEdit", Key::Up, 0, "BitsEdit"},
        ArrowCase{"DownToStart", "DistanceEdit", Key::Down, 0, "StartButton"},
        ArrowCase{"DownSkipsTheDisabledStop", "StartButton", Key::Down, 0, "XorButton"},
        ArrowCase{"UpBetweenButtons", "SortButton", Key::Up, 0, "SwapButton"},
        ArrowCase{"RightFromAButton", "XorButton", Key::Right, 0, "ResultList"},
        ArrowCase{"LeftFromTheList", "ResultList", Key::Left, 0, "XorButton"},
        ArrowCase{"LeftStaysInTheEditBox", "BitsEdit", Key::Left, 0, "BitsEdit"},
        ArrowCase{"DownStaysInTheList", "ResultList", Key::Down, 0, "ResultList"},
        ArrowCase{"NothingAbove", "BitsEdit", Key::Up, 0, "BitsEdit"},
        ArrowCase{"NothingBelowAButton", "SaveButton", Key::Down, 0, "SaveButton"},
        ArrowCase{"NotWithCtrl", "BitsEdit", Key::Down, driver::Ctrl, "BitsEdit"},
        ArrowCase{"NotWithAlt", "StartButton", Key::Down, driver::Alt, "StartButton"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EnterCase {
  const char* name;
  const char* focus;
  bool running;
  // Whether Enter is expected to start the search; if not, the focus must stay where it was.
  bool starts;
};

class EnterKey : public WindowTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKey, ClicksAnEnabledStartFromTheBoxesTheListAndStart) {
  const EnterCase& c = GetParam();
  if (c.running) SetRunningState();
  Named(c.focus).SetFocus();
  // The search of 8 and 4 runs to its end when Enter starts it.
  EXPECT_EQ(Failure([] { driver::PressKey(Key::Return); }), "");
  // The list starts out empty, so its count tells whether a search ran: 8 bits at distance 4 give
  // 16 words.
  EXPECT_EQ(form->ResultList->Count(), c.starts ? 16 : 0);
  if (c.starts) {
    EXPECT_EQ(form->MainWindow->StatusText(), "16 numbers at all");
    EXPECT_EQ(Focused(), "DistanceEdit");
  } else {
    EXPECT_EQ(Focused(), c.focus);
  }
}

// On Sort and XOR Enter must not fall through to the default button, and while running the default
// button is disabled.
INSTANTIATE_TEST_SUITE_P(
    Window, EnterKey,
    ::testing::Values(EnterCase{"BitsEdit", "BitsEdit", false, true},
                      EnterCase{"DistanceEdit", "DistanceEdit", false, true},
                      EnterCase{"ResultList", "ResultList", false, true},
                      EnterCase{"StartButton", "StartButton", false, true},
                      EnterCase{"SortButton", "SortButton", false, false},
                      EnterCase{"XorButton", "XorButton", false, false},
                      EnterCase{"BitsEditWhileRunning", "BitsEdit", true, false},
                      EnterCase{"ResultListWhileRunning", "ResultList", true, false},
                      EnterCase{"StopButtonWhileRunning", "StopButton", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, CloseWhileIdleEndsTheLoop) {
  EXPECT_TRUE(form->MainWindow->Close());
  EXPECT_TRUE(boxes.empty());
  // An accepted close does not end the loop at once: the request to quit shows up after the next
  // pump.
  EXPECT_FALSE(platform::QuitRequested());
  platform::PumpMessages();
  EXPECT_TRUE(platform::QuitRequested());
}

TEST_F(WindowTest, CloseDuringASearchIsRefused) {
  SetRunningState();
  EXPECT_FALSE(form->MainWindow->Close());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "You must stop counting process at first");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].owner, form->MainWindow);
  EXPECT_TRUE(form->MainWindow->Visible());
  platform::PumpMessages();
  // Pumped first, because a quit that was wrongly asked for would show up only then.
  EXPECT_FALSE(platform::QuitRequested());
}

// The search can end while the user still reads the refusal. Here the handler puts the controls
// back to idle with the box still up, and Close has to judge by the state after the box, not by
// the one that raised it.
TEST_F(WindowTest, CloseIsAcceptedWhenTheSearchEndedWhileTheBoxWasOpen) {
  SetRunningState();
  onBox = [this] {
    form->StopButton->SetEnabled(false);
    form->ButtonPanel->SetEnabled(true);
    form->StartButton->SetEnabled(true);
  };
  EXPECT_TRUE(form->MainWindow->Close());
}

struct BoxesCase {
  const char* name;
  const char* bits;
  const char* distance;
  const char* message;  // empty: accepted
  // A refused number of bits leaves 1 here. A refused distance leaves the new width, 8, although
  // the words are still those of the earlier run.
  std::uint32_t width;  // afterwards
  // 0 where the run is refused, as no search is compared then.
  std::uint32_t d;      // of the accepted run
};

class StartChecksTheBoxes : public WindowTest, public ::testing::WithParamInterface<BoxesCase> {};

TEST_P(StartChecksTheBoxes, RejectsOrRunsTheSearch) {
  const BoxesCase& c = GetParam();
  MainForm& f = *form;
  // No case ends at width 3, so the width check cannot pass on what was there before.
  ListWords(3, {0, 7});  // a listing from an earlier run, at another width
  const std::vector<std::string> before = ResultListLines(f);
  // Takes the focus away from both boxes, so that finding it in one of them afterwards means that
  // Start put it there.
  f.ResultList->SetFocus();

  f.BitsEdit->SetText(c.bits);
  f.DistanceEdit->SetText(c.distance);
  EXPECT_EQ(Failure([&] { driver::Click(*f.StartButton); }), c.message);
  const CodeTable& table = ProgramCodeTable();
  EXPECT_EQ(table.width, c.width);
  EXPECT_TRUE(f.StartButton->Enabled());
  EXPECT_TRUE(f.ButtonPanel->Enabled());
  EXPECT_FALSE(f.StopButton->Enabled());

  if (*c.message) {
    // The number of bits is checked first, so with both boxes empty the focus goes to BitsEdit.
    const std::string& expectedFocus =
        std::string(c.message) == "Wrong number of bits" ? "BitsEdit" : "DistanceEdit";
    EXPECT_EQ(Focused(), expectedFocus);
    auto& edit = static_cast<platform::EditBox&>(Named(expectedFocus));
    EXPECT_EQ(edit.SelectedText(), edit.Text());
    // A refused run must leave the listing and the words behind it as they were.
    EXPECT_EQ(ResultListLines(f), before);
    EXPECT_EQ(TableWords(table), (std::vector<std::uint32_t>{0, 7}));
    return;
  }
  CodeTable plain;
  // The plain search fills a table of its own, independent of the one that Start filled.
  RunPlainSearch(plain, c.width, c.d);
  EXPECT_EQ(TableWords(table), TableWords(plain));
  ASSERT_EQ(f.ResultList->Count(), static_cast<int>(plain.count));
  // The code begins with the all-zero word.
  EXPECT_EQ(f.ResultList->Item(0), ListingLine(0, c.width));
  EXPECT_EQ(f.MainWindow->StatusText(), std::to_string(plain.count) + " numbers at all");
  EXPECT_EQ(Focused(), "DistanceEdit");
  EXPECT_FALSE(f.ProgressTimer->Enabled());
}

constexpr char Bits[] = "Wrong number of bits";
constexpr char Dist[] = "Wrong code distance value";

// Leading digits count and the rest is dropped, so 5x is 5, but a leading blank is refused. Large
// values behave as if kept to 32 bits: 4294967297 is 2^32 + 1 and is accepted as 1, while
// 99999999999 leaves 1215752191, far above the limit, and is refused.
INSTANTIATE_TEST_SUITE_P(
    Window, StartChecksTheBoxes,
    ::testing::Values(BoxesCase{"WidthEmpty", "", "4", Bits, 1, 0},
                      BoxesCase{"WidthAbc", "abc", "4", Bits, 1, 0},
                      BoxesCase{"WidthBlank5", " 5", "4", Bits, 1, 0},
                      BoxesCase{"Width0", "0", "4", Bits, 1, 0},
                      BoxesCase{"Width33", "33", "4", Bits, 1, 0},
                      BoxesCase{"WidthMinus3", "-3", "4", Bits, 1, 0},
                      BoxesCase{"Width99999999999", "99999999999", "4", Bits, 1, 0},
                      BoxesCase{"BothRejected", "", "", Bits, 1, 0},
                      BoxesCase{"Width5x", "5x", "4", "", 5, 4},
                      BoxesCase{"WidthPlus7", "+7", "4", "", 7, 4},
                      BoxesCase{"Width007", "007", "4", "", 7, 4},
                      BoxesCase{"Width4294967297", "4294967297", "1", "", 1, 1},
                      BoxesCase{"Width32DEqualsN", "32", "32", "", 32, 32},
                      BoxesCase{"DistanceEmpty", "8", "", Dist, 8, 0},
                      BoxesCase{"DistanceAbc", "8", "abc", Dist, 8, 0},
                      BoxesCase{"DistanceBlank5", "8", " 5", Dist, 8, 0},
                      BoxesCase{"Distance0", "8", "0", Dist, 8, 0},
                      BoxesCase{"DistanceMinus3", "8", "-3", Dist, 8, 0},
                      BoxesCase{"Distance99999999999", "8", "99999999999", Dist, 8, 0},
                      BoxesCase{"DistanceAboveWidth", "8", "9", Dist, 8, 0},
                      BoxesCase{"Distance5x", "8", "5x", "", 8, 5},
                      BoxesCase{"DistancePlus7", "8", "+7", "", 8, 7},
                      BoxesCase{"Distance007", "8", "007", "", 8, 7},
                      BoxesCase{"Distance4294967297", "8", "4294967297", "", 8, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// At distance 1 any two different words are far enough apart, so 32 bits would allow 2^32 of them
// and the table's 16384 places fill up. The words found up to then must still be listed, and the
// controls must be idle again despite the failure.
TEST_F(WindowTest, CapacityLimitListsEveryWordThenFails) {
  MainForm& f = *form;
  f.BitsEdit->SetText("32");
  f.DistanceEdit->SetText("1");
  EXPECT_EQ(Failure([&] { driver::Click(*f.StartButton); }),
            "Too many numbers (more than 16384)");
  EXPECT_EQ(f.ResultList->Count(), 16384);
  EXPECT_EQ(f.MainWindow->StatusText(), "16384 numbers at all");
  EXPECT_TRUE(f.StartButton->Enabled());
  EXPECT_FALSE(f.StopButton->Enabled());
  EXPECT_FALSE(f.ProgressTimer->Enabled());
  EXPECT_EQ(Focused(), "DistanceEdit");

  // The next Start begins again from the all-zero word.
  f.BitsEdit->SetText("8");
  f.DistanceEdit->SetText("4");
  EXPECT_EQ(Failure([&] { driver::Click(*f.StartButton); }), "");
  EXPECT_EQ(f.ResultList->Count(), 16);
}

// The engine's whole code, which the known-answer tests hold against the plain search: a stop
// may come at any word on a fast machine, and the plain search up to there can take minutes.
std::vector<std::uint32_t> EngineCode(std::uint32_t n, std::uint32_t d) {
  // Static, so that the table takes no room on the stack; the caller gets its words as a vector.
  static CodeTable whole;
  RunSearch(whole, n, d);
  return TableWords(whole);
}

// The whole search runs inside the click on Start, so all that happens meanwhile comes from tasks
// its polls dispatch. The first poll tries to close the window and arms the timer; a tick then
// posts nextPoll, which notes the state and clicks Stop. The box that reports the stop closes the
// window, and that ends the loop.
TEST_F(WindowTest, StopClickedDuringASearch) {
  MainForm& f = *form;
  // A step that a later tick posts, so that it runs in a later poll than the one that armed it.
  // On a loaded machine a tick can come while the arming poll still pumps, and its step then
  // runs in that same poll: it knows by the status, which that poll has not yet shown, and
  // waits for the next one.
  std::function<void()> nextPoll;
  std::atomic<bool> armed{false};
  std::string statusWhenArmed;
  // Ticks every 10 ms instead of every second, so that the polls come quickly.
  f.ProgressTimer = std::make_unique<platform::ProgressTimer>(10ms, [&] {
    // The exchange reads and clears the flag in one step, so one arming posts one task. Before the
    // first arming nextPoll is still empty and must not be posted.
    if (armed.exchange(false)) driver::Post(nextPoll);
    ProgressTimerTick(f);
  });
  // Long enough a search that Stop arrives before its end, which the comparison of the two sizes
  // further down relies on.
  f.BitsEdit->SetText("32");
  f.DistanceEdit->SetText("10");

  // listEmpty and closeRefused start as false and are expected true, so a poll that did not come
  // fails the test.
  struct Seen {
    std::string text, status;
    bool startEnabled = false, stopEnabled = true, listEmpty = false, closeRefused = false;
    int listed = -1;
  };
  Seen atSecondPoll;
  std::vector<Seen> atBoxes;
  onBox = [&] {
    const ShownBox& box = boxes.back();
    // Taken while the box is up, to show what the user sees behind it. The false stands for
    // closeRefused, which says nothing here.
    atBoxes.push_back({box.text, f.MainWindow->StatusText(), f.StartButton->Enabled(),
                       f.StopButton->Enabled(), f.ResultList->Count() == 0, false,
                       f.ResultList->Count()});
    if (box.text == "Process stopped!") f.MainWindow->Close();  // idle again: ends the loop
  };

  nextPoll = [&] {
    // The same status as at the arming means that this is still the same poll.
    if (f.MainWindow->StatusText() == statusWhenArmed) {
      armed = true;
      return;
    }
    atSecondPoll.status = f.MainWindow->StatusText();
    atSecondPoll.listEmpty = f.ResultList->Count() == 0;
    atSecondPoll.stopEnabled = f.StopButton->Enabled();
    atSecondPoll.startEnabled = f.StartButton->Enabled();
    // Comes after the notes above, because the click changes the state they describe.
    driver::Click(*f.StopButton);
  };
  driver::Post([&] {
    // Queued before the click, which does not return until the search is over; posted after it,
    // the task would miss the polls.
    driver::Post([&] {
      // First poll: closing is refused, and the search goes on.
      atSecondPoll.closeRefused = !f.MainWindow->Close();
      statusWhenArmed = f.MainWindow->StatusText();
      armed = true;
    });
    driver::Click(*f.StartButton);
  });
  RunLoopToItsEnd();

  EXPECT_TRUE(atSecondPoll.closeRefused);
  EXPECT_TRUE(atSecondPoll.listEmpty);
  EXPECT_TRUE(atSecondPoll.stopEnabled);
  EXPECT_FALSE(atSecondPoll.startEnabled);
  // The pass under way: from D on, wherever this machine's speed has brought it.
  std::smatch shown;
  // The group captures the distance of the current pass, which can lie between the 10 asked for
  // and the 32 bits of a word.
  ASSERT_TRUE(std::regex_match(atSecondPoll.status, shown,
                               std::regex(R"(Time: \d+ s\.  Current CD: (\d+)\.  Found numbers: \d+)")))
      << atSecondPoll.status;
  EXPECT_GE(std::stoi(shown[1]), 10) << atSecondPoll.status;
  EXPECT_LE(std::stoi(shown[1]), 32) << atSecondPoll.status;

  // One box for the refused close and one for the stop, in that order.
  ASSERT_EQ(atBoxes.size(), 2u);
  EXPECT_EQ(atBoxes[0].text, "You must stop counting process at first");
  EXPECT_EQ(atBoxes[1].text, "Process stopped!");
  EXPECT_EQ(boxes[1].caption, "Error");
  // Shown only once the listing was refreshed and Start enabled again.
  const CodeTable& table = ProgramCodeTable();
  EXPECT_TRUE(atBoxes[1].startEnabled);
  EXPECT_FALSE(atBoxes[1].stopEnabled);
  EXPECT_EQ(atBoxes[1].listed, static_cast<int>(table.count));
  EXPECT_EQ(atBoxes[1].status, std::to_string(table.count) + " numbers at all");

  // The all-zero word alone would make the comparison below say almost nothing.
  ASSERT_GT(table.count, 1u);
  const std::vector<std::uint32_t> found = TableWords(table);
  std::vector<std::uint32_t> whole = EngineCode(32, 10);
  ASSERT_LT(found.size(), whole.size());
  // A stopped search holds the beginning of the full code, so the full one is cut to the same
  // length: with 40 words found, its first 40 must be equal.
  whole.resize(found.size());
  EXPECT_EQ(found, whole);
}

// A failure must leave the loop running and the window usable, so the second is provoked from the
// box of the first. The single line listed beforehand has to survive both.
TEST_F(WindowTest, TwoFailuresInARowThenAClose) {
  MainForm& f = *form;
  ListWords(4, {0});
  std::vector<bool> sameWindowShown;
  onBox = [&] {
    sameWindowShown.push_back(f.MainWindow->Visible() && f.ResultList->Count() == 1);
    if (boxes.size() == 1) {
      // A valid number of bits this time, so that the check gets as far as the distance and fails
      // there.
      f.BitsEdit->SetText("8");
      f.DistanceEdit->SetText("0");
      // Posted, not called, so that the second Start does not run inside the handling of the first
      // failure.
      driver::Post([&] { driver::Click(*f.StartButton); });
    } else {
      driver::Post([&] { f.MainWindow->Close(); });
    }
  };
  f.BitsEdit->SetText("");
  driver::Post([&] { driver::Click(*f.StartButton); });

  RunLoopToItsEnd();

  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Wrong number of bits");
  EXPECT_EQ(boxes[1].text, "Wrong code distance value");
  for (const ShownBox& box : boxes) EXPECT_EQ(box.caption, "Error");
  // Comparing the whole vector also checks that the handler ran exactly twice.
  EXPECT_EQ(sameWindowShown, (std::vector<bool>{true, true}));
}

struct ListingCase {
  const char* name;
  std::uint32_t width;
  std::vector<std::uint32_t> words;
  Names lines;
  const char* summary;
};

class RefreshListing : public WindowTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(RefreshListing, ListsTheWholeTable) {
  const ListingCase& c = GetParam();
  // The refresh has to replace the listing, so this line must be gone afterwards.
  form->ResultList->Add("a line from before");
  ListWords(c.width, c.words);
  EXPECT_EQ(ResultListLines(*form), c.lines);
  EXPECT_EQ(form->MainWindow->StatusText(), c.summary);
}

// The columns follow the width, not the values: at 8 bits the decimals are padded to the three
// places of 255, and 15 is written with two hex digits and eight binary ones. At 1 bit one place
// is enough for each. An empty table gives no lines but still a summary.
INSTANTIATE_TEST_SUITE_P(
    Window, RefreshListing,
    ::testing::Values(ListingCase{"N8",
                                  8,
                                  {0, 15, 51},
                                  {"  0 = $00 = 0b00000000", " 15 = $0F = 0b00001111",
                                   " 51 = $33 = 0b00110011"},
                                  "3 numbers at all"},
                      ListingCase{"OneWord", 1, {1}, {"1 = $1 = 0b1"}, "1 numbers at all"},
                      ListingCase{"Empty", 0, {}, {}, "0 numbers at all"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdist::ui
