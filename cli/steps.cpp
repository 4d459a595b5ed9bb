// @brief The transforms of the command line, applied to the found code.
#include "cli/steps.h"

#include "codeops/transforms.h"

namespace cdist::cli {

void ApplySteps(CodeTable& table, const std::vector<TransformStep>& steps) {
  for (const TransformStep& step : steps) {
    switch (step.kind) {
      case TransformStep::Kind::Xor:
        XorAll(table, step.first);
        break;
      case TransformStep::Kind::Swap:
        SwapBits(table, step.first, step.second);
        break;
      case TransformStep::Kind::RandomSwaps:
        RandomSwaps(table, step.first);
        break;
      case TransformStep::Kind::Sort:
        SortWords(table);
        break;
    }
  }
}

}  // namespace cdist::cli
