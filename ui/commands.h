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

// Each returns true when it ran to its end (the caller then refreshes the listing, also after a
// sort of fewer than two words), false when a prompt was cancelled (nothing changed), and throws
// Exception("Illegal number") before changing anything.
bool XorCommand(CodeTable& table, const QueryFunction& query);
bool RandomSwapCommand(CodeTable& table, const QueryFunction& query);
bool SwapCommand(CodeTable& table, const QueryFunction& query);
bool SortCommand(CodeTable& table);

// Asks for a file and writes the listing lines (text type), the words (binary type) or nothing
// (any other type). Throws Exception naming the file and the reason when it cannot be written; an
// existing file is then left as it was. A cancelled dialog writes nothing.
void SaveCommand(platform::SaveDialog& dialog, const std::vector<std::string>& listingLines,
                 const CodeTable& table);

}  // namespace cdist::ui
