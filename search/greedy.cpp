// @brief The plain greedy search: the reference for every faster one.
#include "search/greedy.h"

#include "search/fastsearch.h"

namespace cdist {

namespace {
SearchOptions currentOptions;
}  // namespace

void SetSearchOptions(const SearchOptions& options) { currentOptions = options; }
SearchOptions GetSearchOptions() { return currentOptions; }

namespace {
// Kept static as in the reference; every pass initialises the entries it uses.
std::uint32_t PositionMasks[32];
}  // namespace

void PlainSearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                            const ProgressPoll* poll) {
  const std::uint32_t n = table.width;
  for (std::int32_t k = static_cast<std::int32_t>(w) - 1; k >= 0; --k) PositionMasks[k] = 1u << k;
  for (;;) {
    std::uint32_t x = 0;
    for (std::uint32_t k = 0; k < w; ++k) x |= PositionMasks[k];

    bool accepted = true;
    for (std::uint32_t i = table.count; i-- > 0;) {
      if (CodeDistance(table.words[i], x) < d) {
        accepted = false;
        break;
      }
    }
    if (accepted) AppendCodeWord(table, x);
    if (ProgressDue(poll)) RunProgressPoll(*poll, w, table.count);

    std::uint32_t limit = 1u << (n - 1);
    std::int32_t k = static_cast<std::int32_t>(w) - 1;
    while (k >= 0 && PositionMasks[k] == limit) {
      --k;
      limit >>= 1;
    }
    if (k < 0) return;
    std::uint32_t v = PositionMasks[k];
    for (std::uint32_t i = static_cast<std::uint32_t>(k); i < w; ++i) {
      v <<= 1;
      PositionMasks[i] = v;
    }
  }
}

void SearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                       const ProgressPoll* poll) {
  FastSearchWeightClass(table, w, d, poll, currentOptions);
}

void SearchWeightClass(CodeTable& table, std::uint32_t w, std::uint32_t d,
                       const ProgressPoll* poll, const SearchOptions& options) {
  FastSearchWeightClass(table, w, d, poll, options);
}

namespace {
template <typename Pass>
void RunPasses(CodeTable& table, std::uint32_t n, std::uint32_t d, const ProgressPoll* poll,
               Pass pass) {
  table.width = n;
  ResetCodeTable(table);
  BuildBitCountTable();
  for (std::uint32_t w = d; w <= n; ++w) pass(table, w, d, poll);
}
}  // namespace

void RunSearch(CodeTable& table, std::uint32_t n, std::uint32_t d, const ProgressPoll* poll) {
  RunSearch(table, n, d, poll, currentOptions);
}

void RunSearch(CodeTable& table, std::uint32_t n, std::uint32_t d, const ProgressPoll* poll,
               const SearchOptions& options) {
  RunPasses(table, n, d, poll,
            [&options](CodeTable& t, std::uint32_t w, std::uint32_t dd, const ProgressPoll* p) {
              FastSearchWeightClass(t, w, dd, p, options);
            });
}

void RunPlainSearch(CodeTable& table, std::uint32_t n, std::uint32_t d, const ProgressPoll* poll) {
  RunPasses(table, n, d, poll, PlainSearchWeightClass);
}

}  // namespace cdist
