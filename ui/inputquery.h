// @brief A modal one-line prompt over the main window.
#pragma once

#include <cstdint>
#include <string>

namespace cdist::platform {
class Dialog;
enum class DialogMessage;
}  // namespace cdist::platform

namespace cdist::ui {

// True with the edited text (at most 255 characters) on Ok; false with the text unchanged.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& text);

// The texts of the current (or last) call; the dialog procedure reads and writes these.
extern std::string QueryCaption;
extern std::string QueryPrompt;
extern std::string QueryText;

// Dialog results.
inline constexpr int QueryConfirmed = 1;
inline constexpr int QueryCancelled = 2;

// Fills in the INPUTQUERY dialog and centres it over the main window (the screen when there is
// none); Ok takes the first 255 characters of the edit field. Returns 0 for every message.
int InputQueryDialogProc(platform::Dialog& dialog, platform::DialogMessage message,
                         std::uint32_t param);

}  // namespace cdist::ui
