// @brief The transforms of the command line, applied to the found code.
#pragma once

#include <functional>
#include <vector>

#include "cli/options.h"
#include "search/codetable.h"

namespace cdist::cli {

// In the given order; the steps were checked against the table's width when they were parsed.
// stopRequested is asked before every step and every few hundred exchanges of a random-swap
// step; once it says yes, ApplySteps returns false at once, with the table part way through.
[[nodiscard]] bool ApplySteps(CodeTable& table, const std::vector<TransformStep>& steps,
                              const std::function<bool()>& stopRequested);

}  // namespace cdist::cli
