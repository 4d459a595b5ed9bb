// @brief The click handlers of the transform and save buttons: each runs its command and
// refreshes the listing when the command changed the code.
#pragma once

namespace cdist::ui {

struct MainForm;

void XorButtonClick(MainForm& form);
void RndSwapButtonClick(MainForm& form);
void SwapButtonClick(MainForm& form);
void SortButtonClick(MainForm& form);
void SaveButtonClick(MainForm& form);

}  // namespace cdist::ui
