// @brief The plain controls and the list as records: text, state and place, and nothing drawn.
#include "platform/listbox.h"
#include "platform/null/native.h"

namespace cdist::platform {

namespace null {

namespace {

// A new control copies its parent's font at this moment, so a later SetFont on the parent does not
// reach it. The parent keeps a plain pointer at the end of its children, the front of the stacking
// order, while Register passes ownership to the top-level window.
template <typename T>
T& Make(Control& parent, const std::string& name, Kind kind, const std::string& text) {
  NativeControlPtr native(new NativeControl);
  native->kind = kind;
  native->text = text;
  native->font = parent.Native().font;
  auto control = std::make_unique<T>(&parent, name, std::move(native));
  parent.Native().children.push_back(control.get());
  return Control::Register(std::move(control));
}

}  // namespace

// Sums the bounds from the control up to, but not including, the top-level window, whose own
// origin is 0, 0. Bounds count from inside the parent's edge, so each sunken parent adds
// SunkenEdge: a control at left 10 in a sunken panel at left 20 of a window without that edge
// gives 20 + 10 + SunkenEdge.
Point ClientOrigin(const Control& control) {
  Point origin;
  for (const Control* c = &control; c->Parent(); c = c->Parent()) {
    const NativeControl& native = c->Native();
    origin.x += native.bounds.left;
    origin.y += native.bounds.top;
    if (c->Parent()->Native().sunken) {
      origin.x += SunkenEdge;
      origin.y += SunkenEdge;
    }
  }
  return origin;
}

// The walk takes in the control and the window itself, so one disabled or hidden ancestor rules
// out a control whose own Enabled still says true.
bool Usable(const Control& control) {
  for (const Control* c = &control; c; c = c->Parent())
    if (!c->Native().enabled || !c->Native().visible) return false;
  return true;
}

void Focus(Control& control) {
  WindowState& state = State(control.TopLevel());
  if (state.focus == &control) return;
  // Set before the enter handler runs, so that the handler finds Focused true and a SetFocus on
  // the same box from inside it returns at once instead of recursing.
  state.focus = &control;
  if (control.Native().kind == Kind::Edit && control.Native().onEnter) control.Native().onEnter();
}

}  // namespace null

Control::~Control() = default;
void NativeControlDeleter::operator()(NativeControl* native) const { delete native; }

void Control::SetText(const std::string& text) {
  native_->text = text;
  // The caret goes to the end of the new text; old offsets could lie past a shorter text, and
  // SelectedText's substr would then throw.
  native_->selectionStart = native_->selectionEnd = text.size();
}
std::string Control::Text() const { return native_->text; }
void Control::SetEnabled(bool enabled) { native_->enabled = enabled; }
bool Control::Enabled() const { return native_->enabled; }

bool Control::Visible() const {
  for (const Control* c = this; c; c = c->Parent())
    if (!c->Native().visible) return false;
  return true;
}

void Control::SetFocus() { null::Focus(*this); }
bool Control::Focused() const {
  return null::State(const_cast<Control*>(this)->TopLevel()).focus == this;
}

void Control::SetBounds(const Rect& bounds) { native_->bounds = bounds; }
Rect Control::Bounds() const { return native_->bounds; }

Rect Control::ScreenBounds() const {
  const Window& window = const_cast<Control*>(this)->TopLevel();
  const null::WindowState& state = null::State(window);
  if (!parent_) return window.OuterRect();
  const Point origin = null::ClientOrigin(*this);
  return {state.position.x + null::FrameLeft + origin.x,
          state.position.y + null::FrameTop + origin.y, native_->bounds.width,
          native_->bounds.height};
}

void Control::SetFont(const FontSpec& font) { native_->font = font; }
void Control::SetColours(Colours) {}

void Control::BringToFront() {
  if (!parent_) return;
  // The last child is the frontmost; the others keep their order among themselves.
  std::vector<Control*>& siblings = parent_->Native().children;
  std::erase(siblings, this);
  siblings.push_back(this);
}

Panel& Panel::Create(Control& parent, const std::string& name, Edge edge) {
  Panel& panel = null::Make<Panel>(parent, name, null::Kind::Panel, "");
  panel.Native().sunken = edge == Edge::Sunken;
  return panel;
}

Label& Label::Create(Control& parent, const std::string& name, const std::string& text) {
  return null::Make<Label>(parent, name, null::Kind::Label, text);
}

EditBox& EditBox::Create(Control& parent, const std::string& name, const std::string& text) {
  return null::Make<EditBox>(parent, name, null::Kind::Edit, text);
}

void EditBox::SelectAll() {
  Native().selectionStart = 0;
  Native().selectionEnd = Native().text.size();
}

std::string EditBox::SelectedText() const {
  const NativeControl& n = Native();
  return n.text.substr(n.selectionStart, n.selectionEnd - n.selectionStart);
}

void EditBox::SetEnterHandler(std::function<void()> handler) {
  Native().onEnter = std::move(handler);
}

Button& Button::Create(Control& parent, const std::string& name, const std::string& text) {
  return null::Make<Button>(parent, name, null::Kind::Button, text);
}

void Button::SetClickHandler(std::function<void()> handler) {
  Native().onClick = std::move(handler);
}

ListBox& ListBox::Create(Control& parent, const std::string& name) {
  return null::Make<ListBox>(parent, name, null::Kind::List, "");
}

void ListBox::Clear() { Native().lines.clear(); }
void ListBox::Add(const std::string& line) { Native().lines.push_back(line); }
int ListBox::Count() const { return static_cast<int>(Native().lines.size()); }
// A negative index becomes a huge unsigned one, so at throws std::out_of_range for it as for one
// past the end.
const std::string& ListBox::Item(int index) const {
  return Native().lines.at(static_cast<std::size_t>(index));
}
const std::vector<std::string>& ListBox::Items() const { return Native().lines; }
void ListBox::BeginUpdate() { ++Native().updateCount; }
// Calls nest: two BeginUpdate need two EndUpdate. A surplus EndUpdate is ignored, so it cannot
// cancel a later BeginUpdate.
void ListBox::EndUpdate() {
  if (Native().updateCount > 0) --Native().updateCount;
}
bool ListBox::Updating() const { return Native().updateCount > 0; }

}  // namespace cdist::platform
