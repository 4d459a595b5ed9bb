// @brief How good a code is: beside the best known bounds, and a linear code's basis. The lines
// that the report on a code gains over the analysis itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codeops/analysis.h"
#include "search/codetable.h"

namespace cdist {

// The basis of the span of the words in reduced echelon form by their highest bits, ascending:
// each word the smallest of the code outside the span of those before it, so the
// lexicographically least basis.
std::vector<std::uint32_t> ReducedBasis(const CodeTable& table);

// The analysis report with "dimension: k" and "generator: g1 ... gk" (decimal) after
// "linear: yes", and at its end "best known: L" (or "L-U") and "share of best known: P%" (the
// distinct words over L, one decimal) for the code's minimum distance at its width, or "-" for
// both where it has none.
std::string ReportWithQuality(const CodeTable& table, const CodeAnalysis& analysis);

// "W words; the best known code of N bits at distance D has L words" (or "L to U words"): the
// line a search ends with.
std::string BoundsSummary(std::uint64_t words, std::uint32_t n, std::uint32_t d);

}  // namespace cdist
