// @brief The display-only list as a system list box: no selection, no rounding to whole lines,
// redraw held off while it is refilled.
#include "platform/listbox.h"

#include "platform/win32/native.h"

namespace cdist::platform {

// Keeps each line twice, in the system list box and in the control's own vector. Clear and Add
// change both, while Count, Item and Items read only the vector, so lines must not reach the
// window by another way. BeginUpdate and EndUpdate nest through a shared counter.
ListBox& ListBox::Create(Control& parent, const std::string& name) {
  return win32::MakeChild<ListBox>(parent, name, win32::Kind::List, WS_EX_CLIENTEDGE, L"LISTBOX",
                                   "", WS_TABSTOP | WS_VSCROLL | LBS_NOSEL | LBS_NOINTEGRALHEIGHT);
}

void ListBox::Clear() {
  SendMessageW(win32::Handle(*this), LB_RESETCONTENT, 0, 0);
  Native().lines.clear();
}

void ListBox::Add(const std::string& line) {
  const std::wstring wide = win32::Widen(line);
  SendMessageW(win32::Handle(*this), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  Native().lines.push_back(line);
}

int ListBox::Count() const { return static_cast<int>(Native().lines.size()); }
const std::string& ListBox::Item(int index) const {
  return Native().lines.at(static_cast<std::size_t>(index));
}
const std::vector<std::string>& ListBox::Items() const { return Native().lines; }

void ListBox::BeginUpdate() {
  if (Native().updateCount++ == 0) SendMessageW(win32::Handle(*this), WM_SETREDRAW, FALSE, 0);
}

// Only the outermost call turns drawing on again, and a call without a BeginUpdate does nothing.
// Lines added meanwhile were not painted, hence the explicit redraw.
void ListBox::EndUpdate() {
  NativeControl& native = Native();
  if (native.updateCount == 0 || --native.updateCount > 0) return;
  SendMessageW(native.hwnd, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(native.hwnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

bool ListBox::Updating() const { return Native().updateCount > 0; }

}  // namespace cdist::platform
