// @brief The transforms of the command line, applied to the found code.
#pragma once

#include <vector>

#include "cli/options.h"
#include "search/codetable.h"

namespace cdist::cli {

// In the given order; the steps were checked against the table's width when they were parsed.
void ApplySteps(CodeTable& table, const std::vector<TransformStep>& steps);

}  // namespace cdist::cli
