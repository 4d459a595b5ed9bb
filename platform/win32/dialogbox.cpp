// @brief Dialogs from a template built in memory in the system's own format, run by the dialog
// manager with our procedure behind a trampoline.
#include "platform/dialogbox.h"

#include <cstring>
#include <vector>

#include "platform/eventloop.h"
#include "platform/win32/native.h"

namespace cdist::platform {

// Shows modal dialogs described by plain data. RunDialog packs a DialogTemplate into words in
// memory, hands them to the dialog manager and blocks until the dialog ends. A NativeDialog on
// RunDialog's stack links the two sides: it carries the caller's procedure in, and Trampoline
// stores the window handle in it on WM_INITDIALOG. The Dialog methods reach the window through
// that handle, so they work only from that message on.
struct NativeDialog {
  HWND hwnd = nullptr;
  DialogProc proc = nullptr;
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
WORD ClassAtom(DialogItemClass itemClass) {
  switch (itemClass) {
    case DialogItemClass::Button: return 0x0080;
    case DialogItemClass::Edit: return 0x0081;
    case DialogItemClass::Static: return 0x0082;
  }
  return 0x0082;
}

TemplateBuffer BuildTemplate(const DialogTemplate& tmpl) {
  TemplateBuffer buffer;
  buffer.Dword(tmpl.style);
  buffer.Dword(0);  // extended style
  // Must match the number of items written below, since the dialog manager reads that many.
  buffer.Word(static_cast<WORD>(tmpl.items.size()));
  for (int value : {tmpl.x, tmpl.y, tmpl.cx, tmpl.cy}) buffer.Word(static_cast<WORD>(value));
  buffer.Word(0);  // no menu
  buffer.Word(0);  // the dialog class
  buffer.Text(tmpl.title);
  // The format has font fields only when the style carries this bit; without it they would be read
  // as the first item.
  if (tmpl.style & DS_SETFONT) {
    buffer.Word(static_cast<WORD>(tmpl.fontPoints));
    buffer.Text(tmpl.fontFace);
  }
  for (const DialogItemTemplate& item : tmpl.items) {
    buffer.AlignToDword();
    buffer.Dword(item.style);
    buffer.Dword(0);
    for (int value : {item.x, item.y, item.cx, item.cy}) buffer.Word(static_cast<WORD>(value));
    buffer.Word(static_cast<WORD>(item.id));
    // Says that the next word is a class atom, not the start of a class name.
    buffer.Word(0xFFFF);
    buffer.Word(ClassAtom(item.itemClass));
    buffer.Text(item.text);
    buffer.Word(0);  // no creation data
  }
  return buffer;
}

// The procedure answers what the dialog manager asks; a failure is kept at this edge.
INT_PTR CALLBACK Trampoline(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    // Null until WM_INITDIALOG stores it; messages that come earlier, such as WM_SETFONT, end in
    // FALSE, the default handling.
    auto* native = reinterpret_cast<NativeDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (message == WM_INITDIALOG) {
      native = reinterpret_cast<NativeDialog*>(lParam);
      SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
      native->hwnd = hwnd;
      // Stays 0 if RunHandler does not run the handler, as after an earlier failure.
      INT_PTR result = 0;
      RunHandler([&] {
        Dialog dialog(*native);
        result = native->proc(dialog, DialogMessage::InitDialog, 0);
      });
      return result;
    }
    if (native && message == WM_COMMAND) {
      INT_PTR result = 0;
      RunHandler([&] {
        Dialog dialog(*native);
        result = native->proc(dialog, DialogMessage::Command, static_cast<std::uint32_t>(wParam));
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
  SetDlgItemTextW(native_.hwnd, id, win32::Widen(text).c_str());
}

std::string Dialog::ItemText(int id, int bufferSize) const {
  if (bufferSize <= 0) return {};
  std::wstring buffer(static_cast<std::size_t>(bufferSize), L'\0');
  // The size includes the terminating zero: with 5, the text "abcdefg" comes back as "abcd".
  const UINT length = GetDlgItemTextW(native_.hwnd, id, buffer.data(), bufferSize);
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

int RunDialog(const DialogTemplate& tmpl, Window* owner, DialogProc proc) {
  const win32::TemplateBuffer buffer = win32::BuildTemplate(tmpl);
  // May live on the stack: the modal call below returns only once the dialog has ended.
  NativeDialog native;
  native.proc = proc;
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), buffer.Data(),
                              owner ? win32::Handle(*owner) : nullptr, &win32::Trampoline,
                              reinterpret_cast<LPARAM>(&native));
  return result == -1 ? DialogFailed : static_cast<int>(result);
}

}  // namespace cdist::platform
