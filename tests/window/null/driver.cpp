// @brief The user at the null backend's window: input goes straight to the records, each call then
// pumps as the other drivers do.
#include "driver.h"

#include "platform/eventloop.h"
#include "platform/null/native.h"

namespace cdist::driver {

namespace null = platform::null;

namespace {
null::Key NullKey(Key key) {
  switch (key) {
    case Key::Tab: return null::Key::Tab;
    case Key::Return: return null::Key::Return;
    case Key::Escape: return null::Key::Escape;
    case Key::Space: return null::Key::Space;
    case Key::Backspace: return null::Key::Backspace;
    case Key::Up: return null::Key::Up;
    case Key::Down: return null::Key::Down;
    case Key::Left: return null::Key::Left;
    case Key::Right: return null::Key::Right;
    case Key::PageUp: return null::Key::PageUp;
    case Key::PageDown: return null::Key::PageDown;
  }
  // Every enumerator returns above, so only a value cast from outside Key gets here; without this
  // return such a value would run off the end of the function.
  return null::Key::Space;
}
}  // namespace

bool ShowAndActivate(platform::Window& window) {
  window.Show();
  platform::PumpMessages();
  return null::ActiveWindow() == &window;
}

void ResizeClient(platform::Window& window, int width, int height) {
  null::ResizeClient(window, width, height);
  platform::PumpMessages();
}

void Click(platform::Control& control) {
  null::Click(control);
  platform::PumpMessages();
}

void QueueClick(platform::Button& button) {
  // No pump here, so several clicks can queue up and run in one later pump. The task holds a
  // reference, so the button must outlive that pump.
  null::PostTask([&button] { null::Click(button); });
}

void Type(const std::string& text) {
  null::TypeText(text);
  platform::PumpMessages();
}

void PressKey(Key key, unsigned modifiers) {
  // Translated flag by flag, so the two sets of modifiers need not share bit values: Shift | Ctrl,
  // 3 here, becomes null::Shift | null::Ctrl.
  unsigned held = 0;
  if (modifiers & Shift) held |= null::Shift;
  if (modifiers & Ctrl) held |= null::Ctrl;
  if (modifiers & Alt) held |= null::Alt;
  null::PressKey(NullKey(key), held);
  platform::PumpMessages();
}

void Post(std::function<void()> task) { null::PostTask(std::move(task)); }

bool DialogOpen() {
  const null::OpenDialog* dialog = null::CurrentDialog();
  // A dialog that has ended can still be the current one, so its record alone does not prove it
  // open.
  return dialog && !dialog->ended;
}

// Looks once and neither pumps nor waits, so call it when the dialog is already up, as from a
// posted task that its modal loop runs.
bool WaitForDialog() { return DialogOpen(); }

std::string DialogTitle() { return DialogOpen() ? null::CurrentDialog()->title : std::string(); }

void CloseDialog() {
  null::CloseDialog();
  platform::PumpMessages();
}

std::string DialogItemText(int id) {
  if (!DialogOpen()) return {};
  const null::OpenDialog& dialog = *null::CurrentDialog();
  // texts runs parallel to the description's items, so the index of the matching id picks its
  // text. An unknown id gives an empty string, just as an emptied field does.
  for (std::size_t i = 0; i < dialog.description->items.size(); ++i)
    if (dialog.description->items[i].id == id) return dialog.texts[i];
  return {};
}

platform::Rect DialogFrame() { return DialogOpen() ? null::CurrentDialog()->frame : platform::Rect{}; }

std::string FocusedName(const platform::Window& window) {
  const platform::Control* focus = window.FocusedControl();
  return focus ? focus->Name() : "(none)";
}

}  // namespace cdist::driver
