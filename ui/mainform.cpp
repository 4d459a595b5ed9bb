// @brief The program's one window.
#include "ui/mainform.h"

#include <chrono>

#include "platform/application.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "ui/commandbuttons.h"
#include "ui/runcontrol.h"

namespace cdist::ui {

namespace {

// All of the window's pixel layout. Places are left, top, width, height in the parent's client
// area.
struct Place {
  int left, top, width, height;
};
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

const QStringList WindowFaces{"MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"};
const QStringList ListFaces{"Courier New", "Liberation Mono", "Cousine", "DejaVu Sans Mono"};

void Put(QWidget* control, const Place& place) {
  platform::SetBounds(control, place.left, place.top, place.width, place.height);
}

// Controls are named after their fields, which tests and accessibility tools go by.
platform::Label* NewLabel(QWidget* parent, const char* name, const QString& text,
                          const Place& place) {
  auto* label = new platform::Label(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Put(label, place);
  return label;
}

platform::EditBox* NewEditBox(QWidget* parent, const char* name, const QString& text,
                              const Place& place) {
  auto* edit = new platform::EditBox(parent, text);
  edit->setObjectName(name);
  Put(edit, place);
  return edit;
}

platform::Button* NewButton(QWidget* parent, const char* name, const QString& text,
                            const Place& place) {
  auto* button = new platform::Button(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  Put(button, place);
  return button;
}

}  // namespace

MainForm& CreateMainForm() {
  // The form first, then its window, which owns it.
  auto window = std::make_unique<platform::Window>("Code distance");
  MainForm& form = window->Adopt(std::make_unique<MainForm>());
  form.MainWindow = window.get();
  form.MainWindow->setObjectName("MainWindow");
  platform::SetApplicationMainWindow(form.MainWindow);
  platform::Window& w = *form.MainWindow;

  // Before any control: controls take the window's font and margin.
  w.SetClientSize(ClientWidth, ClientHeight);
  w.EnableKeyNavigation();
  w.setFont(platform::CellHeightFont(WindowFaces, WindowFontCell, false));
  platform::UseButtonFaceColours(&w);
  w.SetAlignMargin(AlignMargin);
  w.SetStatusText("-");
  platform::OnCloseQuery(w, form, CloseGuard);
  w.SetMinTrackSize(MinOuterWidth, MinOuterHeight);

  form.ProgressTimer = std::make_unique<platform::ProgressTimer>(
      ProgressInterval, [&form] { ProgressTimerTick(form); });

  // The input column. Creation order is also the tab order.
  form.ParamPanel = new platform::Panel(&w, platform::Panel::Edge::None);
  form.ParamPanel->setObjectName("ParamPanel");
  form.ParamPanel->resize(ParamPanelWidth, ClientHeight);
  w.DockControl(form.ParamPanel, platform::Window::Dock::Left);
  QWidget* param = form.ParamPanel;
  form.BitsLabel = NewLabel(param, "BitsLabel", "Number of\nbits (1-32)", BitsLabelPlace);
  form.DistanceLabel =
      NewLabel(param, "DistanceLabel", "Desired minimal\ncode distance", DistanceLabelPlace);
  form.BitsEdit = NewEditBox(param, "BitsEdit", "8", BitsEditPlace);
  form.DistanceEdit = NewEditBox(param, "DistanceEdit", "4", DistanceEditPlace);

  form.ButtonPanel = new platform::Panel(param, platform::Panel::Edge::Sunken);
  form.ButtonPanel->setObjectName("ButtonPanel");
  Put(form.ButtonPanel, ButtonPanelPlace);
  QWidget* buttons = form.ButtonPanel;
  form.StartButton = NewButton(buttons, "StartButton", "Start", StartButtonPlace);
  form.XorButton = NewButton(buttons, "XorButton", "XOR all..", XorButtonPlace);
  form.RndSwapButton = NewButton(buttons, "RndSwapButton", "RND bit swap..", RndSwapButtonPlace);
  form.SwapButton = NewButton(buttons, "SwapButton", "Swap two bits..", SwapButtonPlace);
  form.SortButton = NewButton(buttons, "SortButton", "Sort", SortButtonPlace);
  form.SaveButton = NewButton(buttons, "SaveButton", "Save as..", SaveButtonPlace);

  form.StopButton = NewButton(param, "StopButton", "Stop", StopButtonPlace);
  form.StopButton->setEnabled(false);

  form.ResultList = new platform::ListBox(&w);
  form.ResultList->setObjectName("ResultList");
  w.DockControl(form.ResultList, platform::Window::Dock::Fill);
  form.ResultList->setFont(platform::CellHeightFont(ListFaces, ListFontCell, true));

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

  platform::UseWindowColours(form.BitsEdit);
  platform::UseWindowColours(form.DistanceEdit);
  platform::UseWindowColours(form.ResultList);
  form.SaveDialog.SetOwner(&w);
  w.CenterOnScreen();
  SetInitialFocus(form);

  window.release();
  return form;
}

void SetInitialFocus(MainForm& form) {
  // Stop lies over ButtonPanel's gap between Start and XOR: it must be on top there.
  form.StopButton->raise();
  form.BitsEdit->setFocus(Qt::OtherFocusReason);
}

void EditBoxEnter(MainForm&, platform::EditBox& sender) { sender.selectAll(); }

void CloseGuard(MainForm& form, platform::Window&, bool& accept) {
  if (form.StartButton->isEnabled()) return;
  platform::ShowErrorBox(form.MainWindow, "You must stop counting process at first", "Error");
  // The box ran its own loop, but a search cannot go on meanwhile: in practice this refuses.
  accept = form.StartButton->isEnabled();
}

}  // namespace cdist::ui
