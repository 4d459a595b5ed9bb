// @brief Dialogs as records: the described items with their texts and the focus, the keys a
// dialog manager gives them, and a modal loop over the task queue that ends when the procedure
// ends the dialog, or when nothing more can come.
#include "platform/dialogbox.h"

#include <chrono>

#include "platform/eventloop.h"
#include "platform/null/native.h"

namespace cdist::platform {

// Tell makes one on its stack for each call of the procedure, so neither it nor the Dialog around
// it may be kept after the procedure returns; the lasting state is in the OpenDialog.
struct NativeDialog {
  null::OpenDialog* open;
};

namespace null {

void HandleWaitingMessages();
bool WaitForMessage(std::chrono::milliseconds longest);

namespace {

// Innermost last. Each entry points to a local of a RunDialog call, which pushes it and pops it
// before returning.
std::vector<OpenDialog*> openDialogs;
// Not cleared by a run, so it runs again for the next dialog, also for one opened from within it.
std::function<void()> dialogScript;

// A dialog that gets no task for this long has no one left to answer it.
constexpr auto LongestDialogWait = std::chrono::seconds(5);

const DialogItem& ItemAt(const OpenDialog& dialog, int index) {
  return dialog.description->items[static_cast<std::size_t>(index)];
}

int IndexOf(const OpenDialog& dialog, int id) {
  const auto& items = dialog.description->items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].id == id) return static_cast<int>(i);
  return -1;
}

std::vector<int> TabStops(const OpenDialog& dialog) {
  std::vector<int> stops;
  for (std::size_t i = 0; i < dialog.description->items.size(); ++i)
    if (dialog.description->items[i].kind != DialogItemKind::Label)
      stops.push_back(static_cast<int>(i));
  return stops;
}

// RunHandler keeps what the procedure throws, and skips the procedure while an earlier failure is
// still kept. The procedure's return value is not used.
void Tell(OpenDialog& dialog, DialogEvent event, int id) {
  RunHandler([&] {
    NativeDialog native{&dialog};
    Dialog running(native);
    dialog.proc(running, event, id);
  });
}

void FocusItem(OpenDialog& dialog, int index) {
  dialog.focus = index;
  // An edit field entered from the keyboard has its text selected, ready to be typed over.
  if (index >= 0 && ItemAt(dialog, index).kind == DialogItemKind::EditField) {
    dialog.selectionStart = 0;
    dialog.selectionEnd = dialog.texts[static_cast<std::size_t>(index)].size();
  }
}

// Takes the first button with that role and leaves the focus where it is. Without such a button
// nothing happens, so Escape and CloseDialog have no effect on a dialog that has no Cancel button.
void Press(OpenDialog& dialog, ButtonRole role) {
  for (const DialogItem& item : dialog.description->items)
    if (item.kind == DialogItemKind::Button && item.role == role) {
      Tell(dialog, DialogEvent::ButtonPressed, item.id);
      return;
    }
}

bool FocusedIs(const OpenDialog& dialog, DialogItemKind kind) {
  return dialog.focus >= 0 && ItemAt(dialog, dialog.focus).kind == kind;
}

void EditField(OpenDialog& dialog, Key key) {
  std::string& text = dialog.texts[static_cast<std::size_t>(dialog.focus)];
  std::size_t& start = dialog.selectionStart;
  std::size_t& end = dialog.selectionEnd;
  if (key == Key::Backspace) {
    // With nothing selected, the selection is stretched one back and then erased like any other:
    // "abc" with the caret at 3 gives start 2, erases one and leaves "ab" with the caret at 2.
    if (start == end && start > 0) --start;
    text.erase(start, end - start);
    end = start;
    Tell(dialog, DialogEvent::TextChanged, ItemAt(dialog, dialog.focus).id);
  } else if (key == Key::Left) {
    // A selection collapses to the end the key points to: from 1 to 3, Left gives 1 and Right
    // gives 3. Only a bare caret moves by one.
    start = end = (start == end && end > 0) ? end - 1 : std::min(start, end);
  } else if (key == Key::Right) {
    start = end = (start == end && end < text.size()) ? end + 1 : std::max(start, end);
  }
}

}  // namespace

OpenDialog* CurrentDialog() { return openDialogs.empty() ? nullptr : openDialogs.back(); }

void SetDialogScript(std::function<void()> script) { dialogScript = std::move(script); }

void DialogKey(Key key, unsigned modifiers) {
  OpenDialog& dialog = *CurrentDialog();
  if (modifiers & (Ctrl | Alt)) return;
  switch (key) {
    case Key::Tab: {
      const std::vector<int> stops = TabStops(dialog);
      if (stops.empty()) return;
      const std::size_t n = stops.size();
      // n stands for a focus on no tab stop; Tab then goes to the first one, with Shift too.
      std::size_t at = n;
      for (std::size_t i = 0; i < n; ++i)
        if (stops[i] == dialog.focus) at = i;
      // Adding n before subtracting keeps the unsigned value from wrapping: with three stops,
      // Shift+Tab from 0 gives (0 + 3 - 1) % 3 = 2, and Tab from 2 gives 0.
      const std::size_t next = at == n ? 0 : (modifiers & Shift) ? (at + n - 1) % n : (at + 1) % n;
      FocusItem(dialog, stops[next]);
      return;
    }
    case Key::Return:
      if (FocusedIs(dialog, DialogItemKind::Button)) {
        Tell(dialog, DialogEvent::ButtonPressed, ItemAt(dialog, dialog.focus).id);
      } else {
        Press(dialog, ButtonRole::Default);
      }
      return;
    case Key::Escape:
      Press(dialog, ButtonRole::Cancel);
      return;
    case Key::Space:
      if (FocusedIs(dialog, DialogItemKind::Button))
        Tell(dialog, DialogEvent::ButtonPressed, ItemAt(dialog, dialog.focus).id);
      return;
    default:
      if (FocusedIs(dialog, DialogItemKind::EditField)) EditField(dialog, key);
      return;
  }
}

void TypeInDialog(const std::string& text) {
  OpenDialog& dialog = *CurrentDialog();
  if (!FocusedIs(dialog, DialogItemKind::EditField)) return;
  std::string& field = dialog.texts[static_cast<std::size_t>(dialog.focus)];
  field.replace(dialog.selectionStart, dialog.selectionEnd - dialog.selectionStart, text);
  // The caret lands behind the typed text: "abcd" with 1 to 3 selected and "X" typed becomes
  // "aXd", caret at 1 + 1 = 2.
  dialog.selectionStart = dialog.selectionEnd = dialog.selectionStart + text.size();
  Tell(dialog, DialogEvent::TextChanged, ItemAt(dialog, dialog.focus).id);
}

void CloseDialog() {
  if (OpenDialog* dialog = CurrentDialog()) Press(*dialog, ButtonRole::Cancel);
}

void ClickDialogItem(int id) {
  OpenDialog* dialog = CurrentDialog();
  const int index = dialog ? IndexOf(*dialog, id) : -1;
  if (index < 0 || ItemAt(*dialog, index).kind == DialogItemKind::Label) return;
  FocusItem(*dialog, index);
  if (ItemAt(*dialog, index).kind == DialogItemKind::Button)
    Tell(*dialog, DialogEvent::ButtonPressed, id);
}

}  // namespace null

void Dialog::SetTitle(const std::string& title) { native_.open->title = title; }

void Dialog::SetItemText(int id, const std::string& text) {
  null::OpenDialog& open = *native_.open;
  const int index = null::IndexOf(open, id);
  if (index < 0) return;
  open.texts[static_cast<std::size_t>(index)] = text;
  // The dialog has one selection, that of the focused item, so a change to another item's text
  // leaves it alone. No TextChanged is sent, so a procedure may set texts while answering one.
  if (index == open.focus) open.selectionStart = open.selectionEnd = text.size();
}

std::string Dialog::ItemText(int id, int bufferSize) const {
  const int index = null::IndexOf(*native_.open, id);
  if (index < 0 || bufferSize <= 0) return {};
  const std::string& text = native_.open->texts[static_cast<std::size_t>(index)];
  // Characters, not bytes: the cut falls before the first byte of the one that does not fit.
  std::size_t end = 0;
  // One of bufferSize is left for a terminator: size 4 keeps three characters, so "häuser" gives
  // "häu", four bytes, as the inner loop takes the second byte of "ä" along.
  for (int kept = 0; end < text.size() && kept < bufferSize - 1; ++kept) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

void Dialog::PlaceFrame(const Placement& place) {
  Rect& frame = native_.open->frame;
  const Point corner = place(frame.Extent());
  frame.left = corner.x;
  frame.top = corner.y;
}

// Only marks the record: the procedure runs on to its return, and RunDialog leaves its loop at the
// next check. A second call replaces the result.
void Dialog::EndDialog(int result) {
  native_.open->ended = true;
  native_.open->result = result;
}

DialogBaseUnits Dialog::BaseUnits() const { return null::DialogBase; }

int RunDialog(const DialogDescription& description, Window* owner, DialogProc proc) {
  null::OpenDialog dialog;
  dialog.description = &description;
  dialog.proc = proc;
  dialog.title = description.title;
  for (const DialogItem& item : description.items) dialog.texts.emplace_back(item.text);
  const Size client = DialogUnitsToPixels(description.place, null::DialogBase).Extent();
  const Rect over = owner ? owner->OuterRect() : null::Screen;
  // The description's size is the client area's, so the frame's edges are added. Its left and top
  // are not used: the dialog starts at the corner of its owner, or of the screen, until PlaceFrame
  // moves it.
  dialog.frame = {over.left, over.top, client.width + null::FrameLeft + null::FrameRight,
                  client.height + null::FrameTop + null::FrameBottom};
  null::openDialogs.push_back(&dialog);

  null::Tell(dialog, DialogEvent::Opened, 0);
  // The procedure sets no focus: the first tab stop takes it.
  if (!dialog.ended) {
    const std::vector<int> stops = null::TabStops(dialog);
    if (!stops.empty()) null::FocusItem(dialog, stops.front());
  }
  if (!dialog.ended && null::dialogScript) RunHandler(null::dialogScript);
  // A failure kept meanwhile lets no handler run, so nothing could end the dialog.
  while (!dialog.ended && !HandlerFailurePending()) {
    null::HandleWaitingMessages();
    // A task may have ended the dialog, so that is tested before waiting again. When the wait runs
    // out, the result is DialogFailed.
    if (dialog.ended || !null::WaitForMessage(null::LongestDialogWait)) break;
  }
  null::openDialogs.pop_back();
  return dialog.ended ? dialog.result : DialogFailed;
}

}  // namespace cdist::platform
