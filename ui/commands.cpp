// @brief The transform and save commands. (Placeholders until the commands land.)
#include "ui/commands.h"

namespace cdist::ui {

bool XorCommand(CodeTable&, const QueryFunction&) { return false; }
bool RandomSwapCommand(CodeTable&, const QueryFunction&) { return false; }
bool SwapCommand(CodeTable&, const QueryFunction&) { return false; }
bool SortCommand(CodeTable&) { return false; }
void SaveCommand(platform::SaveDialog&, const std::vector<std::string>&, const CodeTable&) {}

}  // namespace cdist::ui
