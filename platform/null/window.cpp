// @brief The top-level window as a record: its place, docking, smallest size, status text, default
// button, the keys between its controls, clicks and the close guard.
#include <algorithm>

#include "platform/application.h"
#include "platform/eventloop.h"
#include "platform/navigation.h"
#include "platform/null/native.h"

namespace cdist::platform {

namespace null {

namespace {

// Kept in the order of showing: Show moves a window to the back, closing or destroying it takes it
// out, so the window shown before it gets the keys again.
std::vector<Window*> shownWindows;  // the last one takes the keys

// The stored client size plus the fixed frame: a client of 300 by 300 gives 300 + 8 + 8 = 316 by
// 300 + 31 + 8 = 339.
Size OuterSize(const WindowState& state) {
  return {state.client.width + FrameLeft + FrameRight,
          state.client.height + FrameTop + FrameBottom};
}

// The stored client height includes the status bar, so code that wants the area above the bar
// subtracts this.
int BarHeight(const WindowState& state) { return state.statusBar ? StatusBarHeight : 0; }

// Lays out the docked controls in the order they were docked. A left one keeps its width and cuts
// a strip off the area; any other takes all that is left without reducing it, so it belongs last.
// With a client of 300 by 300, margin 2 and no bar, a left control 100 wide gets {2, 2, 100, 296}
// and the next one {104, 2, 194, 296}.
void Realign(Window& window) {
  WindowState& state = State(window);
  const int m = state.alignMargin;
  Rect area{m, m, state.client.width - 2 * m, state.client.height - BarHeight(state) - 2 * m};
  for (const WindowState::Docked& docked : state.docked) {
    Rect& bounds = docked.control->Native().bounds;
    if (docked.dock == Window::Dock::Left) {
      bounds = {area.left, area.top, bounds.width, area.height};
      area.left += bounds.width + m;
      area.width -= bounds.width + m;
    } else {
      bounds = area;
    }
  }
}

// Judges by kind alone; callers check separately that the control is visible and enabled.
bool TakesFocus(const Control& control) {
  const Kind kind = control.Native().kind;
  return kind == Kind::Edit || kind == Kind::Button || kind == Kind::List;
}

// Reached by Tab or an arrow key now.
bool Eligible(const Control& control) { return TakesFocus(control) && Usable(control); }

// The order of the window's controls is the tab order. The list is built anew for each key, so a
// control just hidden or disabled is skipped at once.
std::vector<Control*> TabStops(const Window& window) {
  std::vector<Control*> stops;
  for (const auto& control : window.Controls())
    if (Eligible(*control)) stops.push_back(control.get());
  return stops;
}

// In window coordinates, so that controls on different panels can be compared.
Point CentreInWindow(const Control& control) {
  const Point origin = ClientOrigin(control);
  const Rect& b = control.Native().bounds;
  return {origin.x + b.width / 2, origin.y + b.height / 2};
}

// No focus counts as a panel, which keeps no key and takes no press, so callers need no null check
// of their own.
Kind KindOf(const Control* control) { return control ? control->Native().kind : Kind::Panel; }

// Edit boxes move their caret with Left and Right; lists scroll with the vertical keys.
bool KeepsKey(const Control* focus, Key key) {
  // Everything but Left and Right counts as vertical here, even Tab, so for a list the caller must
  // have made sure that the key is an arrow.
  const bool horizontal = key == Key::Left || key == Key::Right;
  switch (KindOf(focus)) {
    case Kind::Edit: return horizontal;
    case Kind::List: return !horizontal;
    default: return false;
  }
}

bool IsArrow(Key key) {
  return key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right ||
         key == Key::PageUp || key == Key::PageDown;
}

void EditKey(NativeControl& edit, Key key) {
  std::size_t& start = edit.selectionStart;
  std::size_t& end = edit.selectionEnd;
  if (key == Key::Backspace) {
    if (start == end && start > 0) --start;
    edit.text.erase(start, end - start);
    end = start;
  } else if (key == Key::Left) {
    // A selection collapses to its near edge without a further step; only a bare caret moves, and
    // it stops at the ends of the text.
    start = end = (start == end && end > 0) ? end - 1 : std::min(start, end);
  } else if (key == Key::Right) {
    start = end = (start == end && end < edit.text.size()) ? end + 1 : std::max(start, end);
  }
}

// The first rule that fits uses up the key: Tab, Return for the default button, Space on a button,
// editing, and last the arrows between controls.
void WindowKey(Window& window, Key key, unsigned modifiers) {
  WindowState& state = State(window);
  Control* focus = state.focus;
  // The stored focus stays as it is, so a control that is enabled or shown again has the focus
  // back.
  if (focus && !Usable(*focus)) focus = nullptr;
  // Shift does not stop navigation, since Shift+Tab goes backwards.
  const bool navigates = state.keyNavigation && !(modifiers & (Ctrl | Alt));

  if (navigates && key == Key::Tab) {
    const std::vector<Control*> stops = TabStops(window);
    if (stops.empty()) return;
    const auto at = std::find(stops.begin(), stops.end(), focus);
    const std::size_t n = stops.size();
    std::size_t next = 0;
    // Without a usable focus, Tab starts at the first stop and Shift+Tab at the last.
    if (at == stops.end()) {
      next = (modifiers & Shift) ? n - 1 : 0;
    } else {
      const std::size_t i = static_cast<std::size_t>(at - stops.begin());
      // Adding n before subtracting keeps the unsigned index from passing below zero: with three
      // stops, Shift+Tab from 0 gives (0 + 3 - 1) % 3 = 2.
      next = (modifiers & Shift) ? (i + n - 1) % n : (i + 1) % n;
    }
    Focus(*stops[next]);
    return;
  }
  if (navigates && key == Key::Return && state.defaultButton) {
    Button& button = *state.defaultButton;
    const Kind kind = KindOf(focus);
    // Return reaches the default button from itself, an edit box or a list. On another button, or
    // without a focus, the key is used up and does nothing.
    if (focus != &button && kind != Kind::Edit && kind != Kind::List) return;
    if (Eligible(button)) {
      // The focus moves before the handler runs, as with a mouse click.
      Focus(button);
      if (button.Native().onClick) button.Native().onClick();
    }
    return;
  }
  // Pressing a button with Space, like editing below, works even when key navigation is off.
  if (KindOf(focus) == Kind::Button && key == Key::Space && !(modifiers & (Ctrl | Alt))) {
    if (focus->Native().onClick) focus->Native().onClick();
    return;
  }
  if (KindOf(focus) == Kind::Edit && (key == Key::Backspace || KeepsKey(focus, key))) {
    EditKey(focus->Native(), key);
    return;
  }
  // Edit boxes have taken their own keys above, so KeepsKey holds back only a list's vertical keys
  // here.
  if (!navigates || !IsArrow(key) || !focus || KeepsKey(focus, key)) return;
  // Both lists run in parallel, so the index found among the centres also names the control.
  std::vector<Control*> candidates;
  std::vector<Point> centres;
  for (Control* stop : TabStops(window)) {
    if (stop == focus) continue;
    candidates.push_back(stop);
    centres.push_back(CentreInWindow(*stop));
  }
  Direction direction = Direction::Right;
  if (key == Key::Up || key == Key::PageUp) direction = Direction::Up;
  if (key == Key::Down || key == Key::PageDown) direction = Direction::Down;
  if (key == Key::Left) direction = Direction::Left;
  const int best = NearestInDirection(CentreInWindow(*focus), centres, direction);
  // A negative index means that nothing lies in that direction, and the focus stays.
  if (best >= 0) Focus(*candidates[static_cast<std::size_t>(best)]);
}

// Without a guard the window closes. An accepted close only hides the window and does not delete
// it, and the answer is left in lastCloseAccepted for Close to return.
void HandleClose(Window& window) {
  WindowState& state = State(window);
  bool accept = true;
  if (state.closeQuery) state.closeQuery(accept);
  // A failure on its way out of this pump, from the guard or before it, leaves the window open.
  if (HandlerFailurePending()) accept = false;
  state.lastCloseAccepted = accept;
  if (!accept) return;
  window.Native().visible = false;
  std::erase(shownWindows, &window);
  // Quitting goes through the queue, so tasks posted earlier still run before the loop sees it.
  if (ApplicationMainWindow() == &window) platform::PostQuitMessage();
}

// Replaces the selection, or inserts at the caret when it is empty: "X" typed over 1..3 of "abcd"
// gives "aXd" with the caret at 2.
void TypeInto(NativeControl& edit, const std::string& text) {
  edit.text.replace(edit.selectionStart, edit.selectionEnd - edit.selectionStart, text);
  edit.selectionStart = edit.selectionEnd = edit.selectionStart + text.size();
}

}  // namespace

WindowState& State(const Window& window) { return *window.Native().window; }

Window* ActiveWindow() { return shownWindows.empty() ? nullptr : shownWindows.back(); }

void DialogKey(Key key, unsigned modifiers);
void TypeInDialog(const std::string& text);

// An open dialog takes every key, so the windows behind it get none.
void PressKey(Key key, unsigned modifiers) {
  if (CurrentDialog()) {
    DialogKey(key, modifiers);
  } else if (Window* window = ActiveWindow()) {
    WindowKey(*window, key, modifiers);
  }
}

// Text is dropped unless a usable edit box has the focus.
void TypeText(const std::string& text) {
  if (CurrentDialog()) {
    TypeInDialog(text);
    return;
  }
  Window* window = ActiveWindow();
  Control* focus = window ? State(*window).focus : nullptr;
  if (focus && focus->Native().kind == Kind::Edit && Usable(*focus))
    TypeInto(focus->Native(), text);
}

// Clicks on a window's control are ignored while a dialog is open, since the dialog is modal.
void Click(Control& control) {
  if (CurrentDialog() || !Usable(control)) return;
  if (TakesFocus(control)) Focus(control);
  if (control.Native().kind == Kind::Button && control.Native().onClick)
    control.Native().onClick();
}

// The smallest size is kept for the whole frame, so the frame is taken off first: a minimum of 400
// by 300 allows a client no smaller than 384 by 261.
void ResizeClient(Window& window, int width, int height) {
  WindowState& state = State(window);
  state.client = {std::max(width, state.minOuterSize.width - FrameLeft - FrameRight),
                  std::max(height, state.minOuterSize.height - FrameTop - FrameBottom)};
  Realign(window);
}

}  // namespace null

// Only this constructor creates the window record that State dereferences. The window starts
// hidden and takes no keys until Show.
Window::Window(const std::string& caption, const std::string& name)
    : Control(nullptr, name, NativeControlPtr(new NativeControl)) {
  NativeControl& native = Native();
  native.kind = null::Kind::Window;
  native.text = caption;
  native.visible = false;
  native.window = std::make_unique<null::WindowState>();
  native.window->client = {300, 300};
}

Window::~Window() {
  // The pointers kept outside the window go first, so that nobody can reach it while it is taken
  // apart.
  if (ApplicationMainWindow() == this) SetApplicationMainWindow(nullptr);
  std::erase(null::shownWindows, this);
  // Handlers are cleared before any control is destroyed, so that none can run against a
  // half-released window.
  for (const auto& control : controls_) {
    control->Native().onClick = nullptr;
    control->Native().onEnter = nullptr;
  }
  Native().window->closeQuery = nullptr;
  ReleaseAll();
}

// Released from the back, the last added first, and the controls before the other owned objects.
void Window::ReleaseAll() {
  while (!controls_.empty()) controls_.pop_back();
  while (!owned_.empty()) owned_.pop_back();
}

// The size asked for excludes the status bar, whose height is added here. The smallest size is not
// applied.
void Window::SetClientSize(int width, int height) {
  null::WindowState& state = *Native().window;
  state.client = {width, height + null::BarHeight(state)};
  null::Realign(*this);
}

Rect Window::ClientRect() const {
  const null::WindowState& state = *Native().window;
  return {0, 0, state.client.width, state.client.height - null::BarHeight(state)};
}

Rect Window::OuterRect() const {
  const null::WindowState& state = *Native().window;
  const Size outer = null::OuterSize(state);
  return {state.position.x, state.position.y, outer.width, outer.height};
}

void Window::SetAlignMargin(int margin) {
  Native().window->alignMargin = margin;
  null::Realign(*this);
}

// The list keeps a plain pointer, which each later Realign follows, so the control must live as
// long as the window is laid out.
void Window::DockControl(Control& control, Dock dock) {
  Native().window->docked.push_back({&control, dock});
  null::Realign(*this);
}

// Takes effect at the next ResizeClient; the present size is left alone.
void Window::SetMinTrackSize(int outerWidth, int outerHeight) {
  Native().window->minOuterSize = {outerWidth, outerHeight};
}

// The first call adds the bar, even for an empty text; later calls change only the text. A client
// 300 high becomes 320, of which ClientRect still reports 300.
void Window::SetStatusText(const std::string& text) {
  null::WindowState& state = *Native().window;
  if (!state.statusBar) {
    // The window grows by the bar, so that the client area above it keeps its size.
    state.statusBar = true;
    state.client.height += null::StatusBarHeight;
    null::Realign(*this);
  }
  state.statusText = text;
}

std::string Window::StatusText() const { return Native().window->statusText; }

Rect Window::StatusBarBounds() const {
  const null::WindowState& state = *Native().window;
  if (!state.statusBar) return {};
  return {0, state.client.height - null::StatusBarHeight, state.client.width,
          null::StatusBarHeight};
}

void Window::EnableKeyNavigation() { Native().window->keyNavigation = true; }

// Passing null removes the button but leaves key navigation on.
void Window::SetDefaultButton(Button* button) {
  Native().window->defaultButton = button;
  Native().window->keyNavigation = true;
}

Button* Window::DefaultButton() const { return Native().window->defaultButton; }

// The guard finds accept set to true and refuses by setting it to false.
void Window::SetCloseQuery(std::function<void(bool& accept)> query) {
  Native().window->closeQuery = std::move(query);
}

bool Window::Close() {
  Native().window->lastCloseAccepted = false;
  null::HandleClose(*this);
  return Native().window->lastCloseAccepted;
}

void Window::CenterOnScreen() {
  const Size outer = null::OuterSize(*Native().window);
  // Halves rounded down, also when the window is larger than the screen.
  const auto floorHalf = [](int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); };
  // An outer size of 316 by 339 lands at (482, 342). For a difference of -3 the result is -2,
  // where plain division would give -1.
  Native().window->position = {floorHalf(null::Screen.width - outer.width),
                               floorHalf(null::Screen.height - outer.height)};
}

// Erasing first keeps a single entry per window, so showing it again just brings it to the front.
void Window::Show() {
  Native().visible = true;
  std::erase(null::shownWindows, this);
  null::shownWindows.push_back(this);
}

// The stored focus survives while a dialog or another window is in front; it is merely not
// reported.
Control* Window::FocusedControl() const {
  if (null::CurrentDialog() || null::ActiveWindow() != this) return nullptr;
  return Native().window->focus;
}

// Gives null outside the frame, and the window itself on the frame or where no visible child lies.
// Disabled controls are found too.
Control* Window::ControlAt(const Point& screenPoint) const {
  const Rect outer = OuterRect();
  if (!outer.Contains({screenPoint.x, screenPoint.y, 1, 1})) return nullptr;
  // From the window down through the topmost child under the point at each level.
  const Control* at = this;
  for (;;) {
    const Control* hit = nullptr;
    const std::vector<Control*>& children = at->Native().children;
    // Children are stored bottom to top, so the search runs backwards to meet the topmost first.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (!(*child)->Native().visible) continue;
      if ((*child)->ScreenBounds().Contains({screenPoint.x, screenPoint.y, 1, 1})) {
        hit = *child;
        break;
      }
    }
    if (!hit) break;
    at = hit;
  }
  return const_cast<Control*>(at);
}

}  // namespace cdist::platform
