// @brief A modal one-line prompt over the main window.
#pragma once

#include <string>

namespace cdist::platform {
class Dialog;
enum class DialogEvent;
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
// none); Ok takes the first 255 characters of the edit field, Cancel (Escape, the close box) ends
// it without. Returns 0 for every event.
int InputQueryDialogProc(platform::Dialog& dialog, platform::DialogEvent event, int item);

}  // namespace cdist::ui
