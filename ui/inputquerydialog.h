// @brief The dialog INPUTQUERY: a prompt line, an edit field, "&Cancel" and "&Ok".
#pragma once

#include "platform/dialogbox.h"

namespace cdist::ui {

// Item ids.
inline constexpr int QueryPromptItem = 0;
inline constexpr int QueryEditItem = 1;
inline constexpr int QueryCancelButton = 2;
inline constexpr int QueryOkButton = 3;

extern const platform::DialogDescription INPUTQUERY;

}  // namespace cdist::ui
