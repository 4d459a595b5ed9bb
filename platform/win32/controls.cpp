// @brief The plain controls as windows of the system's classes: panels, labels, edit boxes,
// push buttons; and what every control does.
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>

#include "platform/eventloop.h"
#include "platform/win32/native.h"
#include "search/exception.h"

namespace cdist::platform {

namespace win32 {

namespace {
// Tag stores the Control's address under this window property and ControlOf reads it back. A
// property works on any window, including those of the system's own classes.
constexpr wchar_t ControlProperty[] = L"cdist.control";

// Labels break lines at "\n"; a static control wants "\r\n".
std::wstring ToLabelText(const std::string& text) {
  // "a\nb" becomes "a\r\nb". FromLabelText undoes this, so callers see only "\n".
  std::wstring wide;
  for (wchar_t c : Widen(text)) {
    if (c == L'\n') wide += L'\r';
    wide += c;
  }
  return wide;
}

std::string FromLabelText(std::string text) {
  std::string plain;
  // A "\r" is dropped only directly before "\n"; a lone one stays. Going byte by byte is sound in
  // UTF-8, where neither value occurs inside a longer sequence.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  return plain;
}

// The first face of the list that the machine has; the first one when none is found.
std::wstring ExistingFace(const std::vector<std::string>& faces) {
  HDC dc = GetDC(nullptr);
  for (const std::string& face : faces) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    const std::wstring wide = Widen(face);
    // lfFaceName holds LF_FACESIZE units including the terminator, so a longer name cannot be
    // asked for and is passed over.
    if (wide.size() >= LF_FACESIZE) continue;
    wcscpy_s(wanted.lfFaceName, wide.c_str());
    bool found = false;
    // The callback cannot capture, so the address of found travels through the LPARAM. It is
    // called only if the face exists, and returning 0 ends the enumeration at the first match.
    EnumFontFamiliesExW(
        dc, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
          *reinterpret_cast<bool*>(found) = true;
          return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    if (found) {
      ReleaseDC(nullptr, dc);
      return wide;
    }
  }
  ReleaseDC(nullptr, dc);
  // Handing back a face that is not installed leaves the choice of a substitute to the system's
  // font mapper.
  return faces.empty() ? std::wstring() : Widen(faces.front());
}

}  // namespace

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures, the second converts. The length is passed explicitly, so no
  // terminator is counted and embedded nulls survive; a length of zero would make the call fail,
  // hence the early return for empty text.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

std::string WindowText(HWND hwnd) {
  // The extra unit is room for the terminator. The reported length can exceed the real one, so the
  // text is then cut to the count actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

Control* ControlOf(HWND hwnd) {
  return hwnd ? static_cast<Control*>(GetPropW(hwnd, ControlProperty)) : nullptr;
}

Window* WindowOf(HWND hwnd) {
  if (!hwnd) return nullptr;
  // GA_ROOT climbs the parent chain to the top-level window. The kind is checked before the
  // downcast, so an untagged root or one of another kind gives null.
  Control* control = ControlOf(GetAncestor(hwnd, GA_ROOT));
  return control && control->Native().kind == Kind::Window ? static_cast<Window*>(control)
                                                            : nullptr;
}

void Tag(Control& control) { SetPropW(Handle(control), ControlProperty, &control); }

// Pixels are computed afresh from the stored layout rectangle, never from the current position, so
// repeated DPI changes add up no rounding. A control without bounds yet is left where it is.
void PlaceAtDpi(Control& control, int dpi) {
  const std::optional<Rect>& place = control.Native().layoutBounds;
  if (!place) return;
  SetWindowPos(Handle(control), nullptr, ToDevice(place->left, dpi), ToDevice(place->top, dpi),
               ToDevice(place->width, dpi), ToDevice(place->height, dpi),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fonts are kept per window and looked up by request and DPI. Later callers get the same handle,
// so none of them may delete it.
HFONT FontFor(Window& window, const FontSpec& asked) {
  WindowState& state = *window.Native().window;
  for (const MadeFont& made : state.fonts)
    if (made.dpi == state.dpi && made.asked == asked) return made.handle;
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wanted.lfQuality = DEFAULT_QUALITY;
  wanted.lfPitchAndFamily = asked.fixedPitch ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH | FF_SWISS;
  const std::wstring face = ExistingFace(asked.faces);
  wcsncpy_s(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  // The largest em height whose cell fits at 96 DPI: a bitmap face lands on its nearest size
  // that fits, a scalable one on the same cell, as the Qt backend measures it. At another DPI
  // that em is scaled, so the text keeps its proportions to the layout (the cell's rounding would
  // not).
  HDC dc = GetDC(nullptr);
  int em = asked.cellHeight;
  // A negative lfHeight asks for an em height, a positive one for a cell height. With cellHeight
  // 16, em 16 is tried first; if its cell measures 19, then 15 and so on until tmHeight is at most
  // 16.
  for (; em > 1; --em) {
    wanted.lfHeight = -em;
    HFONT candidate = CreateFontIndirectW(&wanted);
    if (!candidate) break;
    HGDIOBJ old = SelectObject(dc, candidate);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // GDI does not delete a font properly while a device context has it selected, so the old one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(candidate);
    if (metrics.tmHeight <= asked.cellHeight) break;
  }
  ReleaseDC(nullptr, dc);
  // The floor of 1 matters when cellHeight is zero or less: a height of 0 would ask for the
  // default size.
  wanted.lfHeight = -ToDevice(std::max(em, 1), state.dpi);
  HFONT handle = CreateFontIndirectW(&wanted);
  // A failure is not remembered, so the next request tries again.
  if (handle) state.fonts.push_back({asked, state.dpi, handle});
  return handle;
}

// The child starts with no size and shows up once SetBounds places it. Each gets the next id of
// its top-level window, passed in the menu argument as Win32 expects for children.
HWND CreateChild(Control& parent, DWORD exStyle, const wchar_t* className, const std::wstring& text,
                 DWORD style) {
  WindowState& state = *parent.TopLevel().Native().window;
  HWND hwnd = CreateWindowExW(exStyle, className, text.c_str(),
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                              Handle(parent),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(state.nextId++)),
                              GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) throw Exception("The window system could not create a control");
  return hwnd;
}

// The sender is found by its window handle, not its id. Notification codes have meaning only
// within a class, so the kind is tested along with the code.
void HandleCommand(WPARAM wParam, LPARAM lParam) {
  Control* control = ControlOf(reinterpret_cast<HWND>(lParam));
  if (!control) return;
  NativeControl& native = control->Native();
  const WORD code = HIWORD(wParam);
  if (native.kind == Kind::Button && code == BN_CLICKED && native.onClick) native.onClick();
  if (native.kind == Kind::Edit && code == EN_SETFOCUS && native.onEnter) native.onEnter();
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing may unwind through the system's code.
  try {
    // Controls send WM_COMMAND to their direct parent, so a panel must handle it for its children.
    // A zero lParam means a menu or accelerator, which goes to the default procedure.
    if (message == WM_COMMAND && lParam) {
      HandleCommand(wParam, lParam);
      return 0;
    }
  } catch (...) {
    KeepHandlerFailure(std::current_exception());
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace win32

Control::~Control() = default;
void NativeControlDeleter::operator()(NativeControl* native) const { delete native; }

void Control::SetText(const std::string& text) {
  const std::wstring wide = native_->kind == win32::Kind::Label ? win32::ToLabelText(text)
                                                                 : win32::Widen(text);
  SetWindowTextW(native_->hwnd, wide.c_str());
}

std::string Control::Text() const {
  const std::string text = win32::WindowText(native_->hwnd);
  return native_->kind == win32::Kind::Label ? win32::FromLabelText(text) : text;
}

void Control::SetEnabled(bool enabled) { EnableWindow(native_->hwnd, enabled ? TRUE : FALSE); }
bool Control::Enabled() const { return IsWindowEnabled(native_->hwnd) != FALSE; }
bool Control::Visible() const { return IsWindowVisible(native_->hwnd) != FALSE; }

// The leading :: below selects the Win32 function; without it the name would resolve to this
// member.
void Control::SetFocus() {
  // Kept for the window's next activation too: showing or activating it would take it away.
  if (parent_) TopLevel().Native().window->savedFocus = native_->hwnd;
  ::SetFocus(native_->hwnd);
}

bool Control::Focused() const { return GetFocus() == native_->hwnd; }

void Control::SetBounds(const Rect& bounds) {
  // Stored first, because PlaceAtDpi reads the rectangle from here.
  native_->layoutBounds = bounds;
  win32::PlaceAtDpi(*this, win32::DpiOf(*this));
}

Rect Control::Bounds() const {
  RECT r;
  GetWindowRect(native_->hwnd, &r);
  // A top-level window is reported in screen pixels, unscaled; children are given in layout units
  // relative to their parent.
  if (!parent_) return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  // The count of 2 maps the RECT as its two corner points.
  MapWindowPoints(nullptr, win32::Handle(*parent_), reinterpret_cast<POINT*>(&r), 2);
  const int dpi = win32::DpiOf(const_cast<Control&>(*this));
  return {win32::ToLayout(r.left, dpi), win32::ToLayout(r.top, dpi),
          win32::ToLayout(r.right - r.left, dpi), win32::ToLayout(r.bottom - r.top, dpi)};
}

Rect Control::ScreenBounds() const {
  RECT r;
  GetWindowRect(native_->hwnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Control::SetFont(const FontSpec& font) {
  HFONT handle = win32::FontFor(TopLevel(), font);
  if (!handle) return;  // the system font stays
  native_->fontSpec = font;
  native_->font = handle;
  SendMessageW(native_->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
}

// The system colours come with the classes: button face for windows, panels and labels, the
// window colour for edit boxes and lists, window text for text.
void Control::SetColours(Colours) {}

void Control::BringToFront() {
  SetWindowPos(native_->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

Panel& Panel::Create(Control& parent, const std::string& name, Edge edge) {
  return win32::MakeChild<Panel>(parent, name, win32::Kind::Panel,
                                 edge == Edge::Sunken ? WS_EX_STATICEDGE : 0, win32::PanelClass,
                                 "", WS_CLIPCHILDREN);
}

Label& Label::Create(Control& parent, const std::string& name, const std::string& text) {
  // Created empty and filled through SetText, so the line breaks get converted. SS_NOPREFIX shows
  // "&" as written.
  Label& label = win32::MakeChild<Label>(parent, name, win32::Kind::Label, 0, L"STATIC", "",
                                         SS_CENTER | SS_NOPREFIX);
  label.SetText(text);
  return label;
}

EditBox& EditBox::Create(Control& parent, const std::string& name, const std::string& text) {
  return win32::MakeChild<EditBox>(parent, name, win32::Kind::Edit, WS_EX_CLIENTEDGE, L"EDIT",
                                   text, WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL);
}

void EditBox::SelectAll() { SendMessageW(win32::Handle(*this), EM_SETSEL, 0, -1); }

std::string EditBox::SelectedText() const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(win32::Handle(*this), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  // EM_GETSEL counts UTF-16 units, so the cut is made on wide text. In "é1" the selection 1 to 2
  // is "1", while byte 1 of the UTF-8 form lies inside "é".
  const std::wstring text = win32::Widen(Text());
  if (start >= end || start >= text.size()) return {};
  return win32::Narrow(text.substr(start, end - start));
}

void EditBox::SetEnterHandler(std::function<void()> handler) {
  Native().onEnter = std::move(handler);
}

Button& Button::Create(Control& parent, const std::string& name, const std::string& text) {
  return win32::MakeChild<Button>(parent, name, win32::Kind::Button, 0, L"BUTTON", text,
                                  WS_TABSTOP | BS_PUSHBUTTON);
}

// Replaces any earlier handler; an empty one turns clicks off, as HandleCommand tests it before
// calling.
void Button::SetClickHandler(std::function<void()> handler) {
  Native().onClick = std::move(handler);
}

}  // namespace cdist::platform
