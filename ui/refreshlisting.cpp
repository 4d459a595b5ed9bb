// @brief Rebuilding the listing whole from the code table.
#include "ui/refreshlisting.h"

#include "codeops/listing.h"
#include "ui/mainform.h"

namespace cdist::ui {

void RefreshListing(MainForm& form) {
  const CodeTable& table = ProgramCodeTable();
  // Built before the list is cleared, so a failure while making the lines leaves the old listing
  // standing.
  const std::vector<std::string> lines = ListingLines(table);
  platform::ListBox& list = *form.ResultList;
  list.BeginUpdate();
  list.Clear();
  for (const std::string& line : lines) list.Add(line);
  list.EndUpdate();
  // Replaces the empty status text that FinishRun sets just before it calls this.
  form.MainWindow->SetStatusText(ListingSummary(table.count));
}

std::vector<std::string> ResultListLines(const MainForm& form) { return form.ResultList->Items(); }

}  // namespace cdist::ui
