// @brief A modal one-line prompt over the main window.
#pragma once

#include <string>

namespace cdist::ui {

// True with the edited text (at most 255 characters) on Ok; false with the text unchanged.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text);

}  // namespace cdist::ui
