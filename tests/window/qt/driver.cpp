// @brief The user at the Qt window: QTest's synthetic input.
#include "driver.h"

#include <QApplication>
#include <QtTest>

#include "platform/eventloop.h"
#include "platform/qt/dialogbox.h"
#include "platform/qt/native.h"

namespace cdist::driver {

namespace {

// Turns the tests' own keys, clicks and window actions into synthetic Qt events. Keyboard input
// goes to the focused widget, or to the active window when nothing has focus, so a test must set
// the focus first. Click, Type and PressKey pump messages before they return, so the caller can
// check the result at once. QueueClick and Post only queue their work, which runs when an event
// loop next turns. The dialog functions look the open dialog up afresh on each call and give an
// empty result when there is none.
Qt::Key QtKey(Key key) {
  switch (key) {
    case Key::Tab: return Qt::Key_Tab;
    case Key::Return: return Qt::Key_Return;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Space: return Qt::Key_Space;
    case Key::Backspace: return Qt::Key_Backspace;
    case Key::Up: return Qt::Key_Up;
    case Key::Down: return Qt::Key_Down;
    case Key::Left: return Qt::Key_Left;
    case Key::Right: return Qt::Key_Right;
    case Key::PageUp: return Qt::Key_PageUp;
    case Key::PageDown: return Qt::Key_PageDown;
  }
  // Reached only by a value outside the cases above; with no default label, a compiler can warn
  // about an enumerator left out of the switch.
  return Qt::Key_unknown;
}

QWidget* FocusOrActive() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus : QApplication::activeWindow();
}

}  // namespace

bool ShowAndActivate(platform::Window& window) {
  QWidget* widget = platform::qt::Widget(window);
  widget->show();
  widget->activateWindow();
  return QTest::qWaitForWindowActive(widget);
}

void ResizeClient(platform::Window& window, int width, int height) {
  platform::qt::Widget(window)->resize(width, height);
  platform::PumpMessages();
}

void Click(platform::Control& control) {
  QTest::mouseClick(platform::qt::Widget(control), Qt::LeftButton);
  platform::PumpMessages();
}

// Returns before the click happens. A click whose handler runs a modal dialog would otherwise hold
// the caller inside that dialog's loop, unable to drive it.
void QueueClick(platform::Button& button) {
  QMetaObject::invokeMethod(platform::qt::Widget(button), "click", Qt::QueuedConnection);
}

void Type(const std::string& text) {
  QTest::keyClicks(FocusOrActive(), QString::fromStdString(text));
  platform::PumpMessages();
}

void PressKey(Key key, unsigned modifiers) {
  Qt::KeyboardModifiers qtModifiers;
  if (modifiers & Shift) qtModifiers |= Qt::ShiftModifier;
  if (modifiers & Ctrl) qtModifiers |= Qt::ControlModifier;
  if (modifiers & Alt) qtModifiers |= Qt::AltModifier;
  // Qt names Shift+Tab a key of its own.
  const Qt::Key qtKey = key == Key::Tab && (modifiers & Shift) ? Qt::Key_Backtab : QtKey(key);
  QTest::keyClick(FocusOrActive(), qtKey, qtModifiers);
  platform::PumpMessages();
}

// The closure owns the task, so the caller's function object may be gone by the time it runs.
void Post(std::function<void()> task) {
  QMetaObject::invokeMethod(
      qApp, [task = std::move(task)] { platform::RunHandler(task); }, Qt::QueuedConnection);
}

namespace {
// A modal widget of another class, such as a message box, fails the cast and counts as no dialog.
platform::qt::DialogWidget* OpenDialog() {
  auto* dialog = qobject_cast<platform::qt::DialogWidget*>(QApplication::activeModalWidget());
  return dialog && dialog->isVisible() ? dialog : nullptr;
}
}  // namespace

bool DialogOpen() { return OpenDialog() != nullptr; }

// Being open is not enough: keys sent before the dialog is the active window could go elsewhere.
// Gives false if qWaitFor times out.
bool WaitForDialog() {
  return QTest::qWaitFor([] {
    auto* dialog = OpenDialog();
    return dialog && QApplication::activeWindow() == dialog;
  });
}

std::string DialogTitle() {
  auto* dialog = OpenDialog();
  return dialog ? dialog->windowTitle().toStdString() : std::string();
}

void CloseDialog() {
  if (auto* dialog = OpenDialog()) dialog->close();
  platform::PumpMessages();
}

std::string DialogItemText(int id) {
  auto* dialog = OpenDialog();
  return dialog ? dialog->ItemText(id, 1 << 20).toStdString() : std::string();
}

platform::Rect DialogFrame() {
  auto* dialog = OpenDialog();
  return dialog ? platform::qt::FromQt(dialog->frameGeometry()) : platform::Rect{};
}

std::string FocusedName(const platform::Window& window) {
  const platform::Control* focus = window.FocusedControl();
  return focus ? focus->Name() : "(none)";
}

}  // namespace cdist::driver
