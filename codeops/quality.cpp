// @brief How good a code is: beside the best known bounds, and a linear code's basis.
#include "codeops/quality.h"

#include <algorithm>
#include <bit>

#include "codeops/bounds.h"

namespace cdist {

std::vector<std::uint32_t> ReducedBasis(const CodeTable& table) {
  // One slot per leading bit; a word reduced by the slots above its bits is new or zero.
  std::uint32_t byLead[32] = {};
  for (std::uint32_t i = 0; i < table.count; ++i) {
    std::uint32_t word = table.words[i];
    while (word != 0) {
      const int lead = std::bit_width(word) - 1;
      if (byLead[lead] == 0) {
        byLead[lead] = word;
        break;
      }
      word ^= byLead[lead];
    }
  }
  // Clear every leading bit from the words above it, lowest lead first.
  for (int lead = 0; lead < 32; ++lead) {
    if (byLead[lead] == 0) continue;
    for (int above = lead + 1; above < 32; ++above) {
      if ((byLead[above] >> lead) & 1u) byLead[above] ^= byLead[lead];
    }
  }
  std::vector<std::uint32_t> basis;
  for (std::uint32_t word : byLead) {
    if (word != 0) basis.push_back(word);
  }
  return basis;  // ascending: the leading bits rise
}

namespace {

// Tenths of a percent, rounded half up, as "P.p%".
std::string Share(std::uint64_t words, std::uint64_t of) {
  const std::uint64_t tenths = (words * 1000 + of / 2) / of;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

}  // namespace

std::string ReportWithQuality(const CodeTable& table, const CodeAnalysis& analysis) {
  std::string report = AnalysisReport(analysis);
  if (analysis.linear) {
    const std::vector<std::uint32_t> basis = ReducedBasis(table);
    std::string lines = "dimension: " + std::to_string(basis.size()) + "\ngenerator:";
    for (std::uint32_t word : basis) lines += " " + std::to_string(word);
    lines += "\n";
    const std::string key = "\nlinear: yes\n";
    const std::size_t at = report.find(key);
    report.insert(at == std::string::npos ? report.size() : at + key.size(), lines);
  }
  std::optional<BoundsRow> row;
  if (analysis.minimumDistance) row = BestKnownBounds(analysis.bits, *analysis.minimumDistance);
  if (row) {
    report += "best known: " + BoundsText(*row) + "\n";
    report += "share of best known: " + Share(analysis.words - analysis.duplicates, row->lower) +
              "\n";
  } else {
    report += "best known: -\nshare of best known: -\n";
  }
  return report;
}

std::string BoundsSummary(std::uint64_t words, std::uint32_t n, std::uint32_t d) {
  std::string text = std::to_string(words) + (words == 1 ? " word" : " words");
  const std::optional<BoundsRow> row = BestKnownBounds(n, d);
  if (!row) return text;
  text += "; the best known code of " + std::to_string(n) + " bits at distance " +
          std::to_string(d) + " has " + std::to_string(row->lower);
  if (row->upper != row->lower) text += " to " + std::to_string(row->upper);
  return text + " words";
}

}  // namespace cdist
