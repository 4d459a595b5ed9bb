// @brief The program's one window: its controls, their layout, keyboard rules and bindings.
//
// MainForm is created once by CreateMainForm and owned by its MainWindow, which releases it with
// everything else when the message loop ends. The handlers that other files implement (the run
// control, the commands) reach the controls through these fields.
#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/progresstimer.h"
#include "platform/savedialog.h"
#include "platform/window.h"

namespace cdist::ui {

struct MainForm {
  platform::Window* MainWindow = nullptr;
  platform::Panel* ParamPanel = nullptr;
  platform::ListBox* ResultList = nullptr;
  platform::EditBox* BitsEdit = nullptr;
  platform::Label* BitsLabel = nullptr;
  platform::EditBox* DistanceEdit = nullptr;
  platform::Label* DistanceLabel = nullptr;
  platform::Button* StopButton = nullptr;
  platform::Panel* ButtonPanel = nullptr;
  platform::Button* SwapButton = nullptr;
  platform::Button* RndSwapButton = nullptr;
  platform::Button* XorButton = nullptr;
  platform::Button* StartButton = nullptr;
  platform::Button* SortButton = nullptr;
  platform::Button* SaveButton = nullptr;
  platform::SaveDialog SaveDialog;
  // Last, so that it is stopped before anything else of the form is released.
  std::unique_ptr<platform::ProgressTimer> ProgressTimer;
};

// Builds the window hidden, centred, idle, with the focus recorded on BitsEdit, and makes it the
// application's main window. Release it by deleting MainWindow (the message loop does).
MainForm& CreateMainForm();

// The last step of CreateMainForm.
void SetInitialFocus(MainForm& form);

// Focus gained by BitsEdit or DistanceEdit: select the whole text, so that typing replaces it.
void EditBoxEnter(MainForm& form, platform::EditBox& sender);

// Refuses to close while a search runs (StartButton disabled).
void CloseGuard(MainForm& form, platform::Window& sender, bool& accept);

}  // namespace cdist::ui
