// @brief What every backend's controls share: their place in the tree of controls.
#include "platform/controls.h"

#include "platform/window.h"

namespace cdist::platform {

Control::Control(Control* parent, std::string name, NativeControlPtr native)
    : parent_(parent), name_(std::move(name)), native_(std::move(native)) {}

Window& Control::TopLevel() {
  Control* control = this;
  while (control->parent_) control = control->parent_;
  return static_cast<Window&>(*control);
}

}  // namespace cdist::platform
