// @brief Dialogs run by the system's dialog manager: the description turned into a dialog template
// in memory, in the system's own format, and our procedure behind a trampoline that turns the
// manager's command messages into the procedure's events.
#include "platform/dialogbox.h"

#include <cstring>
#include <vector>

#include "platform/eventloop.h"
#include "platform/win32/native.h"

namespace cdist::platform {

struct NativeDialog {
  HWND hwnd = nullptr;
  DialogProc proc = nullptr;
  const DialogDescription* description = nullptr;
};

namespace win32 {

namespace {

// The template is a sequence of WORDs; items start on DWORD boundaries.
class TemplateBuffer {
 public:
  void Word(WORD value) { words_.push_back(value); }
  // Low word first, as a little-endian DWORD lies in memory: 0x00010002 becomes 0x0002, 0x0001.
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Text(const std::string& text) {
    for (wchar_t c : Widen(text)) Word(static_cast<WORD>(c));
    Word(0);
  }
  // Counts from the start of the buffer. The fixed header takes 11 words, so with the title "Hey"
  // (4 with its zero) and no font the count is 15 and one zero is added.
  void AlignToDword() {
    if (words_.size() % 2) Word(0);
  }
  const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  std::vector<WORD> words_;
};

// The predefined classes by atom.
WORD ClassAtom(DialogItemKind kind) {
  switch (kind) {
    case DialogItemKind::Button: return 0x0080;
    case DialogItemKind::EditField: return 0x0081;
    case DialogItemKind::Label: return 0x0082;
  }
  return 0x0082;
}

DWORD DialogStyle(const DialogDescription& description) {
  DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT;
  if (description.closeBox) style |= WS_SYSMENU;
  if (description.resizable) style |= WS_THICKFRAME;
  return style;
}

DWORD ItemStyle(const DialogItem& item) {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  switch (item.kind) {
    case DialogItemKind::Label:
      return child | WS_GROUP | SS_LEFT;
    case DialogItemKind::EditField:
      return child | WS_BORDER | WS_TABSTOP | ES_LEFT | (item.scrollsSideways ? ES_AUTOHSCROLL : 0);
    case DialogItemKind::Button:
      return child | WS_TABSTOP | BS_CENTER | BS_VCENTER |
             (item.role == ButtonRole::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  }
  return child;
}

const DialogItem* CancelItem(const DialogDescription& description) {
  for (const DialogItem& item : description.items)
    if (item.kind == DialogItemKind::Button && item.role == ButtonRole::Cancel) return &item;
  return nullptr;
}

// The dialog manager sends IDCANCEL for Escape and the close box, so the cancel button carries
// that id; an item whose own id it is takes the cancel button's instead. Every other item keeps
// its id.
int ControlId(const DialogDescription& description, int itemId) {
  const DialogItem* cancel = CancelItem(description);
  if (!cancel) return itemId;
  if (itemId == cancel->id) return IDCANCEL;
  if (itemId == IDCANCEL) return cancel->id;
  return itemId;
}

// The same swap the other way.
int ItemId(const DialogDescription& description, int controlId) {
  return ControlId(description, controlId);
}

const DialogItem* ItemOf(const DialogDescription& description, int itemId) {
  for (const DialogItem& item : description.items)
    if (item.id == itemId) return &item;
  return nullptr;
}

TemplateBuffer BuildTemplate(const DialogDescription& description) {
  TemplateBuffer buffer;
  const DWORD style = DialogStyle(description);
  buffer.Dword(style);
  buffer.Dword(0);  // extended style
  buffer.Word(static_cast<WORD>(description.items.size()));
  const Rect& place = description.place;
  for (int value : {place.left, place.top, place.width, place.height})
    buffer.Word(static_cast<WORD>(value));
  buffer.Word(0);  // no menu
  buffer.Word(0);  // the dialog class
  buffer.Text(description.title);
  buffer.Word(static_cast<WORD>(description.fontPoints));
  buffer.Text(description.fontFace);
  for (const DialogItem& item : description.items) {
    buffer.AlignToDword();
    buffer.Dword(ItemStyle(item));
    buffer.Dword(0);
    for (int value : {item.place.left, item.place.top, item.place.width, item.place.height})
      buffer.Word(static_cast<WORD>(value));
    buffer.Word(static_cast<WORD>(ControlId(description, item.id)));
    buffer.Word(0xFFFF);
    buffer.Word(ClassAtom(item.kind));
    buffer.Text(item.text);
    buffer.Word(0);  // no creation data
  }
  return buffer;
}

// A command message as the procedure's event: buttons by their click (Escape and the close box
// come as the cancel button's), edit fields by their change; the rest ends nothing.
bool ToEvent(const DialogDescription& description, WPARAM wParam, DialogEvent& event, int& item) {
  item = ItemId(description, LOWORD(wParam));
  const DialogItem* described = ItemOf(description, item);
  if (!described) return false;
  const WORD code = HIWORD(wParam);
  if (described->kind == DialogItemKind::Button && code == BN_CLICKED) {
    event = DialogEvent::ButtonPressed;
    return true;
  }
  if (described->kind == DialogItemKind::EditField && code == EN_CHANGE) {
    event = DialogEvent::TextChanged;
    return true;
  }
  return false;
}

// The procedure answers what the dialog manager asks; a failure is kept at this edge.
INT_PTR CALLBACK Trampoline(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    auto* native = reinterpret_cast<NativeDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
      native = reinterpret_cast<NativeDialog*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      native->hwnd = hwnd;
      INT_PTR result = 0;
      RunHandler([&] {
        Dialog dialog(*native);
        result = native->proc(dialog, DialogEvent::Opened, 0);
      });
      return result;
    }
    DialogEvent event;
    int item = 0;
    if (native && message == WM_COMMAND && ToEvent(*native->description, wParam, event, item)) {
      INT_PTR result = 0;
      RunHandler([&] {
        Dialog dialog(*native);
        result = native->proc(dialog, event, item);
      });
      return result;
    }
  } catch (...) {
    KeepHandlerFailure(std::current_exception());
  }
  return FALSE;
}

}  // namespace
}  // namespace win32

void Dialog::SetTitle(const std::string& title) {
  SetWindowTextW(native_.hwnd, win32::Widen(title).c_str());
}

void Dialog::SetItemText(int id, const std::string& text) {
  SetDlgItemTextW(native_.hwnd, win32::ControlId(*native_.description, id),
                  win32::Widen(text).c_str());
}

std::string Dialog::ItemText(int id, int bufferSize) const {
  if (bufferSize <= 0) return {};
  std::wstring buffer(static_cast<std::size_t>(bufferSize), L'\0');
  const UINT length = GetDlgItemTextW(native_.hwnd, win32::ControlId(*native_.description, id),
                                     buffer.data(), bufferSize);
  buffer.resize(length);
  return win32::Narrow(buffer);
}

// The system knows the dialog's frame from its creation.
void Dialog::PlaceFrame(const Placement& place) {
  RECT r;
  GetWindowRect(native_.hwnd, &r);
  const Point corner = place({r.right - r.left, r.bottom - r.top});
  SetWindowPos(native_.hwnd, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void Dialog::EndDialog(int result) { ::EndDialog(native_.hwnd, result); }

DialogBaseUnits Dialog::BaseUnits() const {
  // A base unit is 4 horizontal or 8 vertical dialog units, so the mapped corner is the answer
  // itself.
  RECT r{0, 0, 4, 8};
  MapDialogRect(native_.hwnd, &r);
  return {r.right, r.bottom};
}

int RunDialog(const DialogDescription& description, Window* owner, DialogProc proc) {
  const win32::TemplateBuffer buffer = win32::BuildTemplate(description);
  NativeDialog native;
  native.proc = proc;
  native.description = &description;
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), buffer.Data(),
                              owner ? win32::Handle(*owner) : nullptr, &win32::Trampoline,
                              reinterpret_cast<LPARAM>(&native));
  return result == -1 ? DialogFailed : static_cast<int>(result);
}

}  // namespace cdist::platform
