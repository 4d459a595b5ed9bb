// @brief A modal one-line prompt over the main window. (Placeholder until the dialog lands.)
#include "ui/inputquery.h"

namespace cdist::ui {

bool InputQuery(const std::string&, const std::string&, std::string&) { return false; }

}  // namespace cdist::ui
