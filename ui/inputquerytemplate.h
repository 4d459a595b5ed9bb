// @brief The dialog template INPUTQUERY: a prompt line, an edit field, "&Cancel" and "&Ok".
#pragma once

#include "platform/dialogbox.h"

namespace cdist::ui {

// Item ids. Cancel has the id that Escape and the close box send.
inline constexpr int QueryPromptItem = 0;
inline constexpr int QueryEditItem = 1;
inline constexpr int QueryCancelButton = platform::CancelCommand;
inline constexpr int QueryOkButton = 3;

extern const platform::DialogTemplate INPUTQUERY;

}  // namespace cdist::ui
