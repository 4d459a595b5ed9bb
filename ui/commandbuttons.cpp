// @brief The click handlers of the transform and save buttons.
#include "ui/commandbuttons.h"

#include "ui/commands.h"
#include "ui/inputquery.h"
#include "ui/mainform.h"
#include "ui/refreshlisting.h"

namespace cdist::ui {

// A cancelled prompt skips the rebuild, and an illegal number throws out of the handler before the
// table or the listing is touched.
void XorButtonClick(MainForm& form) {
  if (XorCommand(ProgramCodeTable(), InputQuery)) RefreshListing(form);
}

void RndSwapButtonClick(MainForm& form) {
  if (RandomSwapCommand(ProgramCodeTable(), InputQuery)) RefreshListing(form);
}

void SwapButtonClick(MainForm& form) {
  if (SwapCommand(ProgramCodeTable(), InputQuery)) RefreshListing(form);
}

void SortButtonClick(MainForm& form) {
  if (SortCommand(ProgramCodeTable())) RefreshListing(form);
}

void SaveButtonClick(MainForm& form) {
  // The text type saves the lines as listed, the binary type the table's words; neither is
  // changed.
  SaveCommand(form.SaveDialog, ResultListLines(form), ProgramCodeTable());
}

}  // namespace cdist::ui
