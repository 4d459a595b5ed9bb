// @brief A list of text lines that only displays: kept in insertion order, never selected, in the
// font it is given, with a vertical scroll bar when needed and a sunken client edge.
#pragma once

#include <string>
#include <vector>

#include "platform/controls.h"

namespace cdist::platform {

class ListBox : public Control {
 public:
  static ListBox& Create(Control& parent, const std::string& name);
  using Control::Control;

  void Clear();
  void Add(const std::string& line);
  int Count() const;
  const std::string& Item(int index) const;
  const std::vector<std::string>& Items() const;

  // Redraw is suspended while the count is above zero; the list repaints once when it drops back
  // to zero, however many lines changed meanwhile.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const;
};

}  // namespace cdist::platform
