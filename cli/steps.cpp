// @brief The transforms of the command line, applied to the found code.
#include "cli/steps.h"

#include <algorithm>

#include "codeops/transforms.h"

namespace cdist::cli {

namespace {
// 16384 words take some 5 microseconds an exchange: a stop waits about a millisecond at most.
constexpr std::uint32_t SwapsBetweenChecks = 256;
}  // namespace

bool ApplySteps(CodeTable& table, const std::vector<TransformStep>& steps,
                const std::function<bool()>& stopRequested) {
  for (const TransformStep& step : steps) {
    if (stopRequested()) return false;
    switch (step.kind) {
      case TransformStep::Kind::Xor:
        XorAll(table, step.first);
        break;
      case TransformStep::Kind::Swap:
        SwapBits(table, step.first, step.second);
        break;
      case TransformStep::Kind::RandomSwaps:
        // The generator goes on from one part to the next: the same exchanges as in one go.
        for (std::uint32_t done = 0; done < step.first; done += SwapsBetweenChecks) {
          if (done != 0 && stopRequested()) return false;
          RandomSwaps(table, std::min(SwapsBetweenChecks, step.first - done));
        }
        break;
      case TransformStep::Kind::Sort:
        SortWords(table);
        break;
    }
  }
  return true;
}

}  // namespace cdist::cli
