// @brief Start and Stop of a search.
#include "ui/runcontrol.h"

#include "codeops/numbers.h"
#include "platform/eventloop.h"
#include "platform/ticks.h"
#include "search/exception.h"
#include "search/greedy.h"
#include "ui/mainform.h"
#include "ui/refreshlisting.h"

namespace cdist::ui {

std::atomic<std::uint8_t> ProgressPending{0};
std::uint32_t SearchStartTime = 0;

namespace {

// Disabling ButtonPanel keeps the transforms away from the table while the search pumps messages;
// CloseGuard reads StartButton's state to refuse closing.
void SetRunning(MainForm& form) {
  form.StopButton->SetEnabled(true);
  form.ButtonPanel->SetEnabled(false);
  form.StartButton->SetEnabled(false);
}

void FinishRun(MainForm& form) {
  form.ProgressTimer->Disable();
  form.StopButton->SetEnabled(false);
  form.ButtonPanel->SetEnabled(true);
  form.StartButton->SetEnabled(true);
  form.MainWindow->SetStatusText("");
  RefreshListing(form);
  form.DistanceEdit->SetFocus();
}

void RunWeightPasses(MainForm& form, CodeTable& table, std::uint32_t d) {
  SearchStartTime = platform::TickCount();
  ProgressPending.store(0, std::memory_order_relaxed);

  ProgressPoll poll;
  poll.pending = &ProgressPending;
  poll.pumpMessages = platform::PumpMessages;
  poll.tickCount = platform::TickCount;
  poll.showProgress = [&form](const std::string& text) {
    form.MainWindow->SetStatusText(text);
  };
  poll.searchStartTime = SearchStartTime;

  // The reset table holds 0: the passes w = d .. N, as the command line runs them.
  SearchWeightClasses(table, d, &poll);
}

}  // namespace

void StartButtonClick(MainForm& form) {
  CodeTable& table = ProgramCodeTable();
  table.width = TextToNumber(form.BitsEdit->Text());
  if (table.width == 0 || table.width > 32) {
    form.BitsEdit->SetFocus();
    // The input went straight into the table, so a rejected value such as 0 or 33 is replaced to
    // keep the width within 1-32.
    table.width = 1;
    throw Exception("Wrong number of bits");
  }
  const std::uint32_t d = TextToNumber(form.DistanceEdit->Text());
  // The upper bound is the width just read: with 8 bits, 8 is accepted and 9 refused.
  if (d == 0 || d > table.width) {
    form.DistanceEdit->SetFocus();
    throw Exception("Wrong code distance value");
  }

  // Both inputs have passed by now, so a rejected one leaves the old listing in place.
  form.ResultList->Clear();
  ResetCodeTable(table);
  SetRunning(form);
  try {
    // Inside the protected part: a timer that cannot start must not leave the window running.
    form.ProgressTimer->Enable();
    RunWeightPasses(form, table, d);
  } catch (...) {
    // Stop arrives here too: the window becomes idle and lists what the table holds before the
    // rethrown exception reaches the error box.
    FinishRun(form);
    throw;
  }
  FinishRun(form);
}

void StopButtonClick(MainForm&) { throw Exception("Process stopped!"); }

// Relaxed order is enough, as the flag publishes no other data.
void ProgressTimerTick(MainForm&) { ProgressPending.store(1, std::memory_order_relaxed); }

}  // namespace cdist::ui
