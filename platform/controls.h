// @brief The plain controls of a window: panels, labels, edit boxes and push buttons, each our
// own object over the backend's native control. Texts are UTF-8.
//
// Controls are created through their Create functions and owned by their top-level window,
// which releases them when it goes. Bounds are left, top, width and height in the parent's client
// area, which lies inside the parent's edge, in pixels of a 96-DPI screen: on a screen of another
// scale the backend scales them, and the font sizes with them. Screen positions (ScreenBounds,
// OuterRect) are the window system's own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace cdist::platform {

// Each backend defines what lies behind a control, and how it goes.
struct NativeControl;
struct NativeControlDeleter {
  void operator()(NativeControl* native) const;
};
using NativeControlPtr = std::unique_ptr<NativeControl, NativeControlDeleter>;
class Window;

// The first face of the list that the machine has, at the largest size whose character cell is
// at most cellHeight pixels. fixedPitch keeps any substitute monospaced.
struct FontSpec {
  std::vector<std::string> faces;
  int cellHeight = 0;
  bool fixedPitch = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// System colours of the desktop's scheme.
enum class Colours {
  ButtonFace,  // the face of buttons, with window text: windows, panels, labels
  TextBox,     // the background of text boxes, with window text: edit boxes, lists
};

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The field name the form knows the control by; tests and accessibility tools go by it.
  const std::string& Name() const { return name_; }
  Control* Parent() const { return parent_; }
  Window& TopLevel();

  void SetText(const std::string& text);  // "\n" breaks a label's line
  std::string Text() const;
  // The control's own flag: a control on a disabled panel keeps it, but takes no input.
  void SetEnabled(bool enabled);
  bool Enabled() const;
  bool Visible() const;
  void SetFocus();
  bool Focused() const;
  void SetBounds(const Rect& bounds);
  Rect Bounds() const;
  // The outer rectangle in screen pixels.
  Rect ScreenBounds() const;
  void SetFont(const FontSpec& font);
  void SetColours(Colours colours);
  // Stacked above its siblings, so that it is drawn and takes the clicks where they overlap.
  void BringToFront();

  NativeControl& Native() const { return *native_; }

  // For the backends' Create functions, which alone can make a native control.
  Control(Control* parent, std::string name, NativeControlPtr native);
  // The top-level window takes ownership; returns the control.
  template <typename T>
  static T& Register(std::unique_ptr<T> control);

 private:
  Control* parent_;
  std::string name_;
  NativeControlPtr native_;
};

class Panel : public Control {
 public:
  enum class Edge { None, Sunken };
  static Panel& Create(Control& parent, const std::string& name, Edge edge);
  using Control::Control;
};

// Centred text that may run over two lines; an ampersand shows as itself.
class Label : public Control {
 public:
  static Label& Create(Control& parent, const std::string& name, const std::string& text);
  using Control::Control;
};

// Single line, left-aligned, scrolls sideways while typing, no length limit, sunken client edge.
class EditBox : public Control {
 public:
  static EditBox& Create(Control& parent, const std::string& name, const std::string& text);
  using Control::Control;

  void SelectAll();
  std::string SelectedText() const;
  // Runs each time the box gains the input focus, whatever moved it there.
  void SetEnterHandler(std::function<void()> handler);
};

class Button : public Control {
 public:
  static Button& Create(Control& parent, const std::string& name, const std::string& text);
  using Control::Control;

  void SetClickHandler(std::function<void()> handler);
};

}  // namespace cdist::platform
