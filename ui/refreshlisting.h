// @brief Rebuilding the listing whole from the code table.
#pragma once

#include <string>
#include <vector>

namespace cdist::ui {

struct MainForm;

// One ResultList line per code word, in table order, and the summary in the status bar.
void RefreshListing(MainForm& form);

// The texts of the ResultList lines, as they stand.
std::vector<std::string> ResultListLines(const MainForm& form);

}  // namespace cdist::ui
