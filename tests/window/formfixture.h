// @brief The window tests' fixture: a fresh main window per test, shown and active, and the
// message boxes it would have shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver.h"
#include "platform/eventloop.h"
#include "platform/messagebox.h"
#include "search/codetable.h"
#include "search/exception.h"
#include "ui/errorloop.h"
#include "ui/mainform.h"
#include "ui/refreshlisting.h"

namespace cdist::ui {

struct ShownBox {
  platform::Window* owner;
  std::string text;
  std::string caption;
};

inline std::vector<std::uint32_t> TableWords(const CodeTable& table) {
  return {table.words, table.words + table.count};
}

// The message a call raised, empty when it raised none.
template <typename Action>
std::string Failure(Action action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.what();
  }
  return {};
}

class WindowTest : public ::testing::Test {
 protected:
  MainForm* form = nullptr;
  std::vector<ShownBox> boxes;
  std::function<void()> onBox;  // runs while the box would be open

  void SetUp() override {
    platform::ClearQuitRequest();
    CodeTable& table = ProgramCodeTable();
    table.width = 0;
    table.count = 0;
    platform::SetMessageBoxHook(
        [this](platform::Window* owner, const std::string& text, const std::string& caption) {
          boxes.push_back({owner, text, caption});
          if (onBox) onBox();
        });
    form = &CreateMainForm();
    ASSERT_TRUE(driver::ShowAndActivate(*form->MainWindow));
  }

  void TearDown() override {
    if (form) delete form->MainWindow;
    platform::SetMessageBoxHook({});
    platform::ClearQuitRequest();
  }

  // The error loop releases the window when it ends.
  void RunLoopToItsEnd() {
    RunErrorLoop(form->MainWindow);
    form = nullptr;
  }

  // What Start switches to before its passes, without running any.
  void SetRunningState() {
    form->StopButton->SetEnabled(true);
    form->ButtonPanel->SetEnabled(false);
    form->StartButton->SetEnabled(false);
  }

  platform::Control& Named(const std::string& name) {
    for (const auto& control : form->MainWindow->Controls())
      if (control->Name() == name) return *control;
    throw std::logic_error("no control " + name);
  }

  std::string Focused() const { return driver::FocusedName(*form->MainWindow); }

  void ListWords(std::uint32_t width, const std::vector<std::uint32_t>& words) {
    CodeTable& table = ProgramCodeTable();
    table.width = width;
    table.count = 0;
    for (std::uint32_t word : words) AppendCodeWord(table, word);
    RefreshListing(*form);
  }
};

}  // namespace cdist::ui
