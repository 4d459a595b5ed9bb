// @brief A top-level window with a status bar, docking, keyboard rules and a close guard.
#include "platform/window.h"

#include <cstdlib>
#include <limits>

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
#include "platform/statusbar.h"

namespace cdist::platform {

namespace {

// Lays out a top-level window, steers its keyboard focus and decides whether it may close. Realign
// places the bar and the docked controls, and runs after a change of size, margin or docking. The
// smallest size and the centring depend on the frame, so resize, move and show events bring both
// up again through FrameMayBeKnown. Key presses arrive through an application-wide event filter,
// and HandleKey turns them into a click on the default button or a move of the focus.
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
  const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
  if (qobject_cast<const QLineEdit*>(control)) return horizontal;
  if (qobject_cast<const QAbstractItemView*>(control)) return !horizontal;
  return false;
}

// Enter on a button other than the default stays with that button.
bool TakesEnterForDefault(const QWidget* control, const QPushButton* defaultButton) {
  return control == defaultButton || qobject_cast<const QLineEdit*>(control) ||
         qobject_cast<const QAbstractItemView*>(control);
}

// Rounds down for negative values too: -3 gives -2, where plain division would give -1.
int FloorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

}  // namespace

Window::Window(const QString& caption) : QWidget(nullptr) { setWindowTitle(caption); }

// The base class would delete the children only after this class's members are gone, so both are
// released here by hand.
Window::~Window() {
  // Controls go first: their bindings refer to the objects this window owns.
  qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  while (!owned_.empty()) owned_.pop_back();
}

void Window::SetClientSize(int width, int height) { resize(width, height + BarHeight()); }

QRect Window::ClientRect() const { return QRect(0, 0, width(), height() - BarHeight()); }

void Window::SetAlignMargin(int margin) {
  alignMargin_ = margin;
  Realign();
}

void Window::DockControl(QWidget* control, Dock dock) {
  docked_.push_back({control, dock});
  Realign();
}

void Window::SetMinTrackSize(int outerWidth, int outerHeight) {
  minOuterSize_ = QSize(outerWidth, outerHeight);
  ApplyMinTrackSize();
}

void Window::SetStatusText(const QString& text) {
  if (!statusBar_) {
    statusBar_ = new StatusBar(this);
    statusBar_->setFocusPolicy(Qt::NoFocus);
    // BarHeight is 0 until the bar exists, so this must follow its creation: a height of 400 with
    // a bar of 20 becomes 420.
    resize(width(), height() + BarHeight());
    // Qt holds back the resize event of a hidden window, so the layout does not wait for it.
    Realign();
  }
  statusBar_->SetText(text);
}

QString Window::StatusText() const { return statusBar_ ? statusBar_->Text() : QString(); }

void Window::EnableKeyNavigation() {
  if (keyNavigation_) return;
  keyNavigation_ = true;
  // Seen before the focused control, which would otherwise use or swallow the keys.
  QApplication::instance()->installEventFilter(this);
}

void Window::SetDefaultButton(QPushButton* button) {
  if (defaultButton_) defaultButton_->setDefault(false);
  defaultButton_ = button;
  if (button) button->setDefault(true);
  // Enter reaches the default button only through the event filter.
  if (!keyNavigation_) EnableKeyNavigation();
}

void Window::CenterOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize outer = frameGeometry().size();
  move(area.x() + FloorHalf(area.width() - outer.width()),
       area.y() + FloorHalf(area.height() - outer.height()));
  // Most window systems tell the frame's size only once the window is on the screen.
  centreWhenFramed_ = outer == size();
}

void Window::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Realign();
  FrameMayBeKnown();
}

void Window::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FrameMayBeKnown();
}

void Window::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FrameMayBeKnown();
}

void Window::closeEvent(QCloseEvent* event) {
  // Without a query, or with one that leaves the flag alone, the close goes ahead.
  bool accept = true;
  if (closeQuery_) closeQuery_(accept);
  // A failure on its way out of this pump, from the guard or before it, leaves the window open.
  if (HandlerFailurePending()) accept = false;
  if (!accept) {
    event->ignore();
    return;
  }
  event->accept();
  if (ApplicationMainWindow() == this) PostQuitMessage();
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
  // Qt offers an unused key press to the parent widgets as well; the focus test lets it be handled
  // once, and makes the cast below valid.
  if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget()) return false;
  const auto* control = static_cast<QWidget*>(watched);
  // The filter sees the keys of the application's other windows too.
  if (control->window() != this) return false;
  return HandleKey(static_cast<QKeyEvent*>(event));
}

bool Window::HandleKey(QKeyEvent* event) {
  QWidget* focus = QApplication::focusWidget();
  const int key = event->key();
  // Qt's buttons would move the focus along the tab chain on their own; here only the
  // navigation below moves it.
  const bool buttonArrow = IsArrowKey(key) && qobject_cast<QAbstractButton*>(focus);
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return buttonArrow;

  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && defaultButton_) {
    if (!TakesEnterForDefault(focus, defaultButton_)) return false;
    if (defaultButton_->isEnabled()) {
      // Taking the focus first lets an edit box finish its editing before the click's handlers
      // run.
      defaultButton_->setFocus(Qt::OtherFocusReason);
      defaultButton_->click();
    }
    // Consumed even when the button is disabled, so the focused control does not act on Enter.
    return true;
  }

  if (!IsArrowKey(key) || KeepsKey(focus, key)) return false;
  QWidget* next = NearestInDirection(focus, key);
  // With no target, an arrow on a button is still consumed, while other controls receive it.
  if (!next) return buttonArrow;
  next->setFocus(Qt::TabFocusReason);
  return true;
}

QWidget* Window::NearestInDirection(QWidget* from, int key) const {
  // Window coordinates make controls with different parents comparable.
  const QPoint origin = from->mapTo(this, from->rect().center());
  QWidget* best = nullptr;
  long long bestScore = std::numeric_limits<long long>::max();
  for (QWidget* control : findChildren<QWidget*>()) {
    if (control == from || !(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled() ||
        !control->isVisible() || control->focusProxy())
      continue;
    const QPoint centre = control->mapTo(this, control->rect().center());
    const int dx = centre.x() - origin.x();
    const int dy = centre.y() - origin.y();
    int ahead = 0;
    int aside = 0;
    switch (key) {
      case Qt::Key_Up:
      case Qt::Key_PageUp:
        ahead = -dy, aside = dx;
        break;
      case Qt::Key_Down:
      case Qt::Key_PageDown:
        ahead = dy, aside = dx;
        break;
      case Qt::Key_Left:
        ahead = -dx, aside = dy;
        break;
      default:
        ahead = dx, aside = dy;
        break;
    }
    // Controls level with the focused one or behind it are no targets, so the focus does not wrap
    // round.
    if (ahead <= 0) continue;
    // Straight ahead beats a nearer control off to the side.
    const long long score = ahead + 2LL * std::abs(aside);
    // A control 100 ahead in line scores 100 and beats one 40 ahead and 40 aside, which scores
    // 120; on a tie the first found stays.
    if (score < bestScore) {
      bestScore = score;
      best = control;
    }
  }
  return best;
}

void Window::Realign() {
  if (statusBar_) {
    const int bar = BarHeight();
    statusBar_->setGeometry(0, height() - bar, width(), bar);
  }
  const int m = alignMargin_;
  // Each left control shrinks the area for those docked after it. With a client width of 800, a
  // margin of 8 and a left control of 200, a fill control starts at 216 and is 576 wide.
  QRect area = ClientRect().adjusted(m, m, -m, -m);
  for (const Docked& docked : docked_) {
    if (docked.dock == Dock::Left) {
      const int width = docked.control->width();
      docked.control->setGeometry(area.left(), area.top(), width, area.height());
      area.setLeft(area.left() + width + m);
    } else {
      docked.control->setGeometry(area);
    }
  }
}

void Window::FrameMayBeKnown() {
  ApplyMinTrackSize();
  if (centreWhenFramed_ && frameGeometry().size() != size()) {
    // Cleared first, because the move in CenterOnScreen can send an event that leads back here.
    centreWhenFramed_ = false;
    CenterOnScreen();
  }
}

void Window::ApplyMinTrackSize() {
  if (minOuterSize_.isEmpty()) return;
  const QSize frame = frameGeometry().size() - geometry().size();
  // Qt's minimum excludes the frame: 640 by 480 outside with a frame of 16 by 39 gives 624 by 441.
  const QSize minimum = (minOuterSize_ - frame).expandedTo(QSize(0, 0));
  // Setting a minimum can resize the window and come back here; the comparison ends that.
  if (minimumSize() != minimum) setMinimumSize(minimum);
}

// The size hint is usable before the bar has been laid out.
int Window::BarHeight() const { return statusBar_ ? statusBar_->sizeHint().height() : 0; }

}  // namespace cdist::platform
