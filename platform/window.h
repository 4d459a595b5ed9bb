// @brief A top-level window with a status bar in simple mode, docked controls, a smallest outer
// size, a default button, keyboard navigation between its controls and a guard on closing it. It
// owns its controls and the objects handed to Adopt, and releases the objects after the controls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace cdist::platform {

class Window : public Control {
 public:
  enum class Dock { Left, Fill };

  explicit Window(const std::string& caption, const std::string& name = "MainWindow");
  ~Window() override;

  // The client area is the part above the status bar.
  void SetClientSize(int width, int height);
  Rect ClientRect() const;
  // Screen pixels, frame included.
  Rect OuterRect() const;

  // Gap between docked controls and around them; 0 lets them touch.
  void SetAlignMargin(int margin);
  // Left keeps the control's width over the full client height; Fill takes what is left. Both
  // follow every resize, in the order the controls were docked.
  void DockControl(Control& control, Dock dock);

  // Frame included, scaled as the layout is.
  void SetMinTrackSize(int outerWidth, int outerHeight);

  // The first call creates the bar; the window then grows by the bar's height, so that the client
  // area keeps its size. The text shows at once, also while the program is busy between pumps.
  void SetStatusText(const std::string& text);
  std::string StatusText() const;
  Rect StatusBarBounds() const;

  // Tab and Shift+Tab through the controls that take the focus, in creation order; the arrow
  // keys (Page Up and Page Down as Up and Down) to the nearest such control in that direction,
  // except where the focused control needs the key itself. Not while Ctrl or Alt is held.
  void EnableKeyNavigation();
  // Enter in an edit box, in a list or on this button clicks it while it is enabled.
  void SetDefaultButton(Button* button);
  Button* DefaultButton() const;

  // Asked on every close request with accept set; clearing it refuses the close. A close that is
  // accepted by the application's main window posts the quit request.
  void SetCloseQuery(std::function<void(bool& accept)> query);
  // A close request as the close box makes it; true when it was accepted.
  bool Close();

  // Halfway across the primary screen's full size, by the outer size.
  void CenterOnScreen();
  void Show();

  // The control that has the input focus, if it is one of this window's.
  Control* FocusedControl() const;
  // The topmost of this window's controls at a screen point, the one a click there reaches
  // unless it is disabled; the window itself where no control is, null outside it.
  Control* ControlAt(const Point& screenPoint) const;

  template <typename T>
  T& Adopt(std::unique_ptr<T> object) {
    T& adopted = *object;
    owned_.push_back(std::shared_ptr<T>(std::move(object)));
    return adopted;
  }

  // Used by the controls' Create functions.
  void Own(std::unique_ptr<Control> control) { controls_.push_back(std::move(control)); }
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

 private:
  void ReleaseAll();

  std::vector<std::unique_ptr<Control>> controls_;  // in creation order
  std::vector<std::shared_ptr<void>> owned_;
};

template <typename T>
T& Control::Register(std::unique_ptr<T> control) {
  T& registered = *control;
  registered.TopLevel().Own(std::move(control));
  return registered;
}

}  // namespace cdist::platform
