// @brief The transform and save commands, written against a prompt function so that they can be
// run without the real dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "search/codetable.h"

namespace cdist::platform {
class SaveDialog;
}

namespace cdist::ui {

// Caption, prompt, in-out text; false when cancelled (text unchanged). InputQuery fits.
using QueryFunction =
    std::function<bool(const std::string& caption, const std::string& prompt, std::string& text)>;

// Each returns true when it changed what the listing shows (the caller then refreshes it), false
// when a prompt was cancelled, and throws Exception("Illegal number") before changing anything.
bool XorCommand(CodeTable& table, const QueryFunction& query);
bool RandomSwapCommand(CodeTable& table, const QueryFunction& query);
bool SwapCommand(CodeTable& table, const QueryFunction& query);
bool SortCommand(CodeTable& table);

// Asks for a file and writes the listing lines (text type) or the words (binary type).
void SaveCommand(platform::SaveDialog& dialog, const std::vector<std::string>& listingLines,
                 const CodeTable& table);

}  // namespace cdist::ui
