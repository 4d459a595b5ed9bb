// @brief A top-level window with a status bar, docking, keyboard rules and a close guard.
#include "platform/qt/window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/application.h"
#include "platform/eventloop.h"
#include "platform/navigation.h"
#include "platform/qt/native.h"
#include "platform/qt/statusbar.h"
#include "platform/window.h"

namespace cdist::platform {
namespace qt {

namespace {

// Backs a top-level window with a QWidget that lays out docked controls above an optional status
// bar, holds a smallest outer size, and steers keys and closing. A resize leads to Realign, which
// works from the bar's height, the margin and the docked list in its order. Work that depends on
// the frame, the minimum size and the centring, is repeated from the resize, move and show events,
// as the frame may be unknown before. Key presses come in through an application-wide event filter
// and end in HandleKey. The Window methods at the end forward to this widget.
bool IsArrowKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return true;
    default:
      return false;
  }
}

// Edit boxes move their caret with Left and Right; lists scroll with the vertical keys.
bool KeepsKey(const QWidget* control, int key) {
  // Whatever is not Left or Right counts as vertical here, so the caller has to rule out other
  // keys with IsArrowKey first; otherwise a list would claim them all.
  const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
  if (qobject_cast<const QLineEdit*>(control)) return horizontal;
  if (qobject_cast<const QAbstractItemView*>(control)) return !horizontal;
  return false;
}

// Any other focused button gets false, so Enter stays with that button instead of pressing the
// default one.
bool TakesEnterForDefault(const QWidget* control, const QPushButton* defaultButton) {
  return control == defaultButton || qobject_cast<const QLineEdit*>(control) ||
         qobject_cast<const QAbstractItemView*>(control);
}

// Rounds down, where plain division rounds towards zero: 3 gives 1 and -3 gives -2. Negative
// values occur when the window is larger than the screen.
int FloorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

}  // namespace

WindowWidget::WindowWidget(const QString& caption) : QWidget(nullptr) { setWindowTitle(caption); }

// Deleting the direct children takes their descendants along. The status bar is among them, so the
// stored widget pointers are stale afterwards: call this only when the window itself is about to
// go.
void WindowWidget::ReleaseChildren() {
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// The bar's height comes on top: a client height of 300 with a bar of 20 makes the widget 320
// high.
void WindowWidget::SetClientSize(int width, int height) { resize(width, height + BarHeight()); }

QRect WindowWidget::ClientRect() const { return QRect(0, 0, width(), height() - BarHeight()); }

void WindowWidget::SetAlignMargin(int margin) {
  alignMargin_ = margin;
  Realign();
}

void WindowWidget::DockControl(QWidget* control, Dock dock) {
  docked_.push_back({control, dock});
  Realign();
}

void WindowWidget::SetMinTrackSize(int outerWidth, int outerHeight) {
  minOuterSize_ = QSize(outerWidth, outerHeight);
  ApplyMinTrackSize();
}

void WindowWidget::SetStatusText(const QString& text) {
  // The first text creates the bar. The window grows by the bar's height so that the client area
  // keeps its size, and Realign is called directly because Qt postpones the resize event of a
  // hidden widget.
  if (!statusBar_) {
    statusBar_ = new StatusBar(this);
    statusBar_->setFocusPolicy(Qt::NoFocus);
    resize(width(), height() + BarHeight());
    Realign();
  }
  statusBar_->SetText(text);
}

QString WindowWidget::StatusText() const { return statusBar_ ? statusBar_->Text() : QString(); }

void WindowWidget::EnableKeyNavigation() {
  if (keyNavigation_) return;
  keyNavigation_ = true;
  // Seen before the focused control, which would otherwise use or swallow the keys.
  QApplication::instance()->installEventFilter(this);
}

void WindowWidget::SetDefaultButton(QPushButton* button) {
  if (defaultButton_) defaultButton_->setDefault(false);
  defaultButton_ = button;
  if (button) button->setDefault(true);
  // Enter is handled in the event filter, so a default button needs key navigation switched on.
  if (!keyNavigation_) EnableKeyNavigation();
}

void WindowWidget::CenterOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize outer = frameGeometry().size();
  // On a screen 1920 wide, an outer width of 800 leaves 1120 and so an offset of 560 from the
  // screen's left edge.
  move(area.x() + FloorHalf(area.width() - outer.width()),
       area.y() + FloorHalf(area.height() - outer.height()));
  // Most window systems tell the frame's size only once the window is on the screen.
  centreWhenFramed_ = outer == size();
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Realign();
  FrameMayBeKnown();
}

void WindowWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FrameMayBeKnown();
}

void WindowWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FrameMayBeKnown();
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  bool accept = true;
  if (closeQuery_) closeQuery_(accept);
  // A failure on its way out of this pump, from the guard or before it, leaves the window open.
  if (HandlerFailurePending()) accept = false;
  // The guard can veto by clearing its argument; with no guard set, the window closes unless a
  // failure is pending.
  if (!accept) {
    event->ignore();
    return;
  }
  event->accept();
  // Only the main window's closing ends the message loop.
  if (Window* main = ApplicationMainWindow(); main && Widget(*main) == this) PostQuitMessage();
}

bool WindowWidget::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the events of the whole application. Comparing with the focus widget picks the
  // one delivery that counts, so a key that Qt also sends to other objects is not handled twice.
  if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget()) return false;
  const auto* control = static_cast<QWidget*>(watched);
  if (control->window() != this) return false;
  return HandleKey(static_cast<QKeyEvent*>(event));
}

// True swallows the key; false lets the focused control have it.
bool WindowWidget::HandleKey(QKeyEvent* event) {
  QWidget* focus = QApplication::focusWidget();
  const int key = event->key();
  // Qt's buttons would move the focus along the tab chain on their own; here only the
  // navigation below moves it.
  const bool buttonArrow = IsArrowKey(key) && qobject_cast<QAbstractButton*>(focus);
  // Shift is not tested, so a shifted arrow still navigates, while Ctrl and Alt combinations go to
  // the control.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return buttonArrow;

  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && defaultButton_) {
    if (!TakesEnterForDefault(focus, defaultButton_)) return false;
    // A disabled default button still uses up the key, but nothing is clicked.
    if (defaultButton_->isEnabled()) {
      defaultButton_->setFocus(Qt::OtherFocusReason);
      defaultButton_->click();
    }
    return true;
  }

  if (!IsArrowKey(key) || KeepsKey(focus, key)) return false;
  QWidget* next = NearestInDirection(focus, key);
  // With no neighbour in that direction a button swallows the arrow, while other controls receive
  // it.
  if (!next) return buttonArrow;
  // With the Tab reason an edit box selects its whole text on receiving the focus, just as when it
  // is reached by Tab.
  next->setFocus(Qt::TabFocusReason);
  return true;
}

QWidget* WindowWidget::NearestInDirection(QWidget* from, int key) const {
  const QPoint origin = from->mapTo(this, from->rect().center());
  std::vector<QWidget*> candidates;
  std::vector<Point> centres;
  // The search covers nested children too, so centres are mapped to window coordinates to be
  // comparable. Controls with a focus proxy are left out because they would pass the focus on to
  // another widget.
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control == from || !(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled() ||
        !control->isVisible() || control->focusProxy())
      continue;
    const QPoint centre = control->mapTo(this, control->rect().center());
    candidates.push_back(control);
    centres.push_back({centre.x(), centre.y()});
  }
  Direction direction = Direction::Right;
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
      direction = Direction::Up;
      break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      direction = Direction::Down;
      break;
    case Qt::Key_Left:
      direction = Direction::Left;
      break;
    default:
      break;
  }
  // The qualifier is needed, as the bare name would find this member. The result indexes both
  // vectors, which are filled in step; a negative one means no match.
  const int best = platform::NearestInDirection({origin.x(), origin.y()}, centres, direction);
  return best < 0 ? nullptr : candidates[static_cast<std::size_t>(best)];
}

void WindowWidget::Realign() {
  if (statusBar_) {
    const int bar = BarHeight();
    statusBar_->setGeometry(0, height() - bar, width(), bar);
  }
  const int m = alignMargin_;
  // With a 400 by 300 client area and margin 2, the area starts at 2 and is 396 wide. A left
  // control of width 150 moves its left edge to 2 + 150 + 2 = 154, leaving 244 for the next.
  QRect area = ClientRect().adjusted(m, m, -m, -m);
  for (const Docked& docked : docked_) {
    if (docked.dock == Dock::Left) {
      const int width = docked.control->width();
      docked.control->setGeometry(area.left(), area.top(), width, area.height());
      area.setLeft(area.left() + width + m);
    } else {
      // Filling does not shrink the area, so left controls must be docked before the filling one
      // or they overlap it.
      docked.control->setGeometry(area);
    }
  }
}

void WindowWidget::FrameMayBeKnown() {
  ApplyMinTrackSize();
  // The flag is cleared before centring because the move can lead back here through moveEvent.
  if (centreWhenFramed_ && frameGeometry().size() != size()) {
    centreWhenFramed_ = false;
    CenterOnScreen();
  }
}

void WindowWidget::ApplyMinTrackSize() {
  // A width or height of zero or less, as before the first SetMinTrackSize, means no minimum.
  if (minOuterSize_.isEmpty()) return;
  // Qt's minimum excludes the frame: an outer 400 by 300 with a frame of 16 by 39 becomes 384 by
  // 261. While the frame is unknown the difference is zero, and a later event corrects it.
  const QSize frame = frameGeometry().size() - geometry().size();
  const QSize minimum = (minOuterSize_ - frame).expandedTo(QSize(0, 0));
  if (minimumSize() != minimum) setMinimumSize(minimum);
}

int WindowWidget::BarHeight() const { return statusBar_ ? statusBar_->sizeHint().height() : 0; }

}  // namespace qt

// The neutral window over the widget.

Window::Window(const std::string& caption, const std::string& name)
    : Control(nullptr, name, NativeControlPtr(new NativeControl)) {
  auto* widget = new qt::WindowWidget(qt::ToQt(caption));
  Native().widget = widget;
  widget->setObjectName(qt::ToQt(name));
  qt::Tag(*this);
}

Window::~Window() {
  // Otherwise the application would keep a pointer to a destroyed window.
  if (ApplicationMainWindow() == this) SetApplicationMainWindow(nullptr);
  // Null when the widget is already gone; then only the owned objects are released and the final
  // delete does nothing.
  QWidget* widget = qt::Widget(*this);
  // Controls go first: their bindings refer to the objects this window owns.
  if (widget) static_cast<qt::WindowWidget*>(widget)->ReleaseChildren();
  ReleaseAll();
  delete widget;
}

namespace {
// Does not check for null: the widget must still exist.
qt::WindowWidget& W(const Window& window) { return *qt::WidgetAs<qt::WindowWidget>(window); }
}  // namespace

void Window::SetClientSize(int width, int height) { W(*this).SetClientSize(width, height); }
Rect Window::ClientRect() const { return qt::FromQt(W(*this).ClientRect()); }
Rect Window::OuterRect() const { return qt::FromQt(W(*this).frameGeometry()); }
void Window::SetAlignMargin(int margin) { W(*this).SetAlignMargin(margin); }
void Window::DockControl(Control& control, Dock dock) {
  W(*this).DockControl(qt::Widget(control), dock == Dock::Left ? qt::WindowWidget::Dock::Left
                                                               : qt::WindowWidget::Dock::Fill);
}
void Window::SetMinTrackSize(int outerWidth, int outerHeight) {
  W(*this).SetMinTrackSize(outerWidth, outerHeight);
}
void Window::SetStatusText(const std::string& text) { W(*this).SetStatusText(qt::ToQt(text)); }
std::string Window::StatusText() const { return qt::FromQt(W(*this).StatusText()); }
// Relative to the window, and an empty rectangle before the first status text.
Rect Window::StatusBarBounds() const {
  const qt::StatusBar* bar = W(*this).Bar();
  return bar ? qt::FromQt(bar->geometry()) : Rect{};
}
void Window::EnableKeyNavigation() { W(*this).EnableKeyNavigation(); }
void Window::SetDefaultButton(Button* button) {
  W(*this).SetDefaultButton(button ? qt::WidgetAs<QPushButton>(*button) : nullptr);
}
Button* Window::DefaultButton() const {
  return static_cast<Button*>(qt::ControlOf(W(*this).DefaultButton()));
}
void Window::SetCloseQuery(std::function<void(bool& accept)> query) {
  W(*this).SetCloseQuery(std::move(query));
}
// Runs through closeEvent, so the result is false when the guard refuses.
bool Window::Close() { return W(*this).close(); }
void Window::CenterOnScreen() { W(*this).CenterOnScreen(); }
void Window::Show() { W(*this).show(); }
Control* Window::FocusedControl() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != &W(*this)) return nullptr;
  return qt::ControlOf(focus);
}

Control* Window::ControlAt(const Point& screenPoint) const {
  const QWidget& window = W(*this);
  const QPoint local = window.mapFromGlobal(QPoint(screenPoint.x, screenPoint.y));
  // The frame lies outside the widget's rectangle, so a point on it gives null as well.
  if (!window.rect().contains(local)) return nullptr;
  // Starts at the innermost child and climbs until a widget has a control; parts of a control thus
  // lead to the control itself.
  for (QWidget* child = window.childAt(local); child; child = child->parentWidget())
    if (Control* control = qt::ControlOf(child)) return control;
  return const_cast<Window*>(this);
}

// Popping from the back fixes the order: the last one added goes first, and controls go before
// owned objects.
void Window::ReleaseAll() {
  while (!controls_.empty()) controls_.pop_back();
  while (!owned_.empty()) owned_.pop_back();
}

}  // namespace cdist::platform
