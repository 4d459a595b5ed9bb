// @brief What codedistance-cli says of the answer to a --words question.
#include "cli/questions.h"

#include <optional>

#include "codeops/bounds.h"

namespace cdist::cli {

namespace {

// Turns the result of a --words search into one sentence and sets it beside the best known bounds.
// WidthAnswer and DistanceAnswer ask Known about the next better case, one bit fewer or one
// distance more, to tell whether it is impossible, known to exist or open. NoWidth and NoDistance
// word the failures. Nothing here searches or keeps state.
std::string Words(std::uint64_t m) { return std::to_string(m) + (m == 1 ? " word" : " words"); }

// What the bounds say of m words of n bits at distance d, after "; ".
std::string Known(std::uint32_t n, std::uint32_t d, std::uint64_t m) {
  const std::optional<BoundsRow> row = BestKnownBounds(n, d);
  const std::string code =
      "code of " + std::to_string(n) + " bits at distance " + std::to_string(d);
  if (!row) return "no " + code + " exists";
  // The upper bound is tested first, then the lower. With bounds 20 and 30, 31 words are
  // impossible, 20 are known, and 25 fall through to the open case.
  if (row->upper < m)
    return "no " + code + " has " + Words(m) + ": at most " + std::to_string(row->upper) +
           " exist";
  if (row->lower >= m)
    return "a " + code + " with " + Words(m) + " is known: the best known has " +
           std::to_string(row->lower);
  return "a " + code + " with " + Words(m) + " is not known: the best known has " +
         std::to_string(row->lower) + ", and at most " + std::to_string(row->upper) +
         " can exist";
}

}  // namespace

std::string WidthAnswer(std::uint32_t n, std::uint32_t d, std::uint64_t m,
                        const std::string& by) {
  const std::string width = std::to_string(n) + " bits" + by;
  // At n == d one bit fewer could not hold two words d apart, so the bounds are not asked.
  if (n == d || m == 1) return width + "; no fewer bits hold a code at distance " + std::to_string(d);
  return width + "; " + Known(n - 1, d, m);
}

std::string DistanceAnswer(std::uint32_t n, std::uint32_t d, std::uint64_t m,
                           const std::string& by) {
  const std::string distance = "distance " + std::to_string(d) + by;
  if (d == n || m == 1) return distance + "; no larger distance fits in " + std::to_string(n) + " bits";
  return distance + "; " + Known(n, d + 1, m);
}

std::string NoWidth(std::uint32_t d, std::uint64_t m, const std::string& order) {
  // The bound at 32 bits covers every narrower width, since padding words with zero bits leaves
  // their distances unchanged.
  const std::optional<BoundsRow> row = BestKnownBounds(32, d);
  if (row && row->upper < m)
    return "no code of up to 32 bits at distance " + std::to_string(d) + " has " + Words(m) +
           ": at most " + std::to_string(row->upper) + " exist of 32 bits";
  const std::string reach = Words(m) + " at distance " + std::to_string(d);
  if (order.empty())
    return "neither order reaches " + reach + " at any width up to 32 bits; " + Known(32, d, m);
  return "the " + order + " order reaches " + reach + " at no width up to 32 bits; " +
         Known(32, d, m);
}

std::string NoDistance(std::uint32_t n, std::uint64_t m) {
  // The shift is done in 64 bits because n may be 32: 2^32 is 4294967296, which 32 bits cannot
  // hold.
  return "no code of " + std::to_string(n) + " bits has " + Words(m) + ": there are " +
         std::to_string(std::uint64_t{1} << n) + " words of " + std::to_string(n) + " bits";
}

}  // namespace cdist::cli
