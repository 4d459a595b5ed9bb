// @brief The program's one window.
#include "ui/mainform.h"

#include <chrono>

#include "platform/application.h"
#include "platform/events.h"
#include "platform/messagebox.h"
#include "ui/commandbuttons.h"
#include "ui/runcontrol.h"

namespace cdist::ui {

namespace {

// All of the window's pixel layout. Places are left, top, width, height in the parent's client
// area.
using Place = platform::Rect;
constexpr int ClientWidth = 462;  // above the status bar
constexpr int ClientHeight = 453;
constexpr int MinOuterWidth = 250;  // frame included
constexpr int MinOuterHeight = 420;
constexpr int AlignMargin = 0;
constexpr int ParamPanelWidth = 100;
constexpr Place BitsLabelPlace{8, 12, 81, 25};
constexpr Place BitsEditPlace{8, 40, 81, 22};
constexpr Place DistanceLabelPlace{8, 76, 81, 25};
constexpr Place DistanceEditPlace{8, 104, 81, 22};
constexpr Place ButtonPanelPlace{0, 144, 98, 217};
constexpr Place StartButtonPlace{7, 7, 81, 22};  // this and the next five on ButtonPanel
constexpr Place XorButtonPlace{7, 74, 81, 22};
constexpr Place RndSwapButtonPlace{7, 98, 81, 22};
constexpr Place SwapButtonPlace{7, 122, 81, 22};
constexpr Place SortButtonPlace{7, 154, 81, 22};
constexpr Place SaveButtonPlace{7, 186, 81, 22};
constexpr Place StopButtonPlace{8, 179, 81, 22};  // on ParamPanel, over ButtonPanel's gap
// "MS Sans Serif" at the classic dialog size has a 13-pixel cell; "Courier New" at 14 pixels.
constexpr int WindowFontCell = 13;
constexpr int ListFontCell = 14;

constexpr auto ProgressInterval = std::chrono::milliseconds(1000);

const platform::FontSpec WindowFont{
    {"MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"}, WindowFontCell, false};
const platform::FontSpec ListFont{
    {"Courier New", "Liberation Mono", "Cousine", "DejaVu Sans Mono"}, ListFontCell, true};

// Controls are named after their fields, which tests and accessibility tools go by.
template <typename T>
T* Placed(T& control, const Place& place) {
  control.SetBounds(place);
  return &control;
}

platform::Label* NewLabel(platform::Control& parent, const char* name, const char* text,
                          const Place& place) {
  return Placed(platform::Label::Create(parent, name, text), place);
}

platform::EditBox* NewEditBox(platform::Control& parent, const char* name, const char* text,
                              const Place& place) {
  return Placed(platform::EditBox::Create(parent, name, text), place);
}

platform::Button* NewButton(platform::Control& parent, const char* name, const char* text,
                            const Place& place) {
  return Placed(platform::Button::Create(parent, name, text), place);
}

}  // namespace

MainForm& CreateMainForm() {
  // The form first, then its window, which owns it.
  auto window = std::make_unique<platform::Window>("Code distance");
  MainForm& form = window->Adopt(std::make_unique<MainForm>());
  form.MainWindow = window.get();
  platform::SetApplicationMainWindow(form.MainWindow);
  platform::Window& w = *form.MainWindow;

  // Before any control: controls take the window's font and margin.
  w.SetClientSize(ClientWidth, ClientHeight);
  w.EnableKeyNavigation();
  w.SetFont(WindowFont);
  w.SetColours(platform::Colours::ButtonFace);
  w.SetAlignMargin(AlignMargin);
  w.SetStatusText("-");
  platform::OnCloseQuery(w, form, CloseGuard);
  w.SetMinTrackSize(MinOuterWidth, MinOuterHeight);

  form.ProgressTimer = std::make_unique<platform::ProgressTimer>(
      ProgressInterval, [&form] { ProgressTimerTick(form); });

  // The input column. Creation order is also the tab order.
  form.ParamPanel = &platform::Panel::Create(w, "ParamPanel", platform::Panel::Edge::None);
  form.ParamPanel->SetBounds({0, 0, ParamPanelWidth, ClientHeight});
  w.DockControl(*form.ParamPanel, platform::Window::Dock::Left);
  platform::Control& param = *form.ParamPanel;
  form.BitsLabel = NewLabel(param, "BitsLabel", "Number of\nbits (1-32)", BitsLabelPlace);
  form.DistanceLabel =
      NewLabel(param, "DistanceLabel", "Desired minimal\ncode distance", DistanceLabelPlace);
  form.BitsEdit = NewEditBox(param, "BitsEdit", "8", BitsEditPlace);
  form.DistanceEdit = NewEditBox(param, "DistanceEdit", "4", DistanceEditPlace);

  form.ButtonPanel = Placed(
      platform::Panel::Create(param, "ButtonPanel", platform::Panel::Edge::Sunken),
      ButtonPanelPlace);
  platform::Control& buttons = *form.ButtonPanel;
  form.StartButton = NewButton(buttons, "StartButton", "Start", StartButtonPlace);
  form.XorButton = NewButton(buttons, "XorButton", "XOR all..", XorButtonPlace);
  form.RndSwapButton = NewButton(buttons, "RndSwapButton", "RND bit swap..", RndSwapButtonPlace);
  form.SwapButton = NewButton(buttons, "SwapButton", "Swap two bits..", SwapButtonPlace);
  form.SortButton = NewButton(buttons, "SortButton", "Sort", SortButtonPlace);
  form.SaveButton = NewButton(buttons, "SaveButton", "Save as..", SaveButtonPlace);

  form.StopButton = NewButton(param, "StopButton", "Stop", StopButtonPlace);
  form.StopButton->SetEnabled(false);

  form.ResultList = &platform::ListBox::Create(w, "ResultList");
  w.DockControl(*form.ResultList, platform::Window::Dock::Fill);
  form.ResultList->SetFont(ListFont);

  platform::OnClick(*form.StartButton, form, StartButtonClick);
  platform::OnClick(*form.StopButton, form, StopButtonClick);
  platform::OnClick(*form.XorButton, form, XorButtonClick);
  platform::OnClick(*form.RndSwapButton, form, RndSwapButtonClick);
  platform::OnClick(*form.SwapButton, form, SwapButtonClick);
  platform::OnClick(*form.SortButton, form, SortButtonClick);
  platform::OnClick(*form.SaveButton, form, SaveButtonClick);
  platform::OnEnter(*form.BitsEdit, form, EditBoxEnter);
  platform::OnEnter(*form.DistanceEdit, form, EditBoxEnter);
  w.SetDefaultButton(form.StartButton);

  form.BitsEdit->SetColours(platform::Colours::TextBox);
  form.DistanceEdit->SetColours(platform::Colours::TextBox);
  form.ResultList->SetColours(platform::Colours::TextBox);
  form.SaveDialog.SetOwner(&w);
  w.CenterOnScreen();
  SetInitialFocus(form);

  window.release();
  return form;
}

void SetInitialFocus(MainForm& form) {
  // Stop lies over ButtonPanel's gap between Start and XOR: it must be on top there.
  form.StopButton->BringToFront();
  form.BitsEdit->SetFocus();
}

void EditBoxEnter(MainForm&, platform::EditBox& sender) { sender.SelectAll(); }

void CloseGuard(MainForm& form, platform::Window&, bool& accept) {
  if (form.StartButton->Enabled()) return;
  platform::ShowErrorBox(form.MainWindow, "You must stop counting process at first", "Error");
  // The box ran its own loop, but a search cannot go on meanwhile: in practice this refuses.
  accept = form.StartButton->Enabled();
}

}  // namespace cdist::ui
