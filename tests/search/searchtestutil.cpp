// @brief What the search tests share: a search run that keeps its outcome, and the comparisons.
#include "searchtestutil.h"

#include <bit>

#include "search/exception.h"
#include "search/kernels.h"

namespace cdist::testing {

// One table for all: it is 64 KiB or more, too large for the stack of a test thread.
CodeTable& TestTable() {
  // Built on the first call and shared by later ones, so each run overwrites the words of the run
  // before.
  static CodeTable table;
  return table;
}

namespace {

// Copies the words out of the table, so an outcome stays valid when the next run refills it.
Outcome Collect(const CodeTable& table, std::string failure) {
  return Outcome{std::vector<std::uint32_t>(table.words, table.words + table.count),
                 std::move(failure)};
}

}  // namespace

Outcome RunPlain(std::uint32_t n, std::uint32_t d, const SearchStart& start) {
  CodeTable& table = TestTable();
  // Set on each run, since the shared table may still have the capacity of an earlier one.
  SetCodeTableCapacity(table, start.capacity);
  try {
    RunPlainSearch(table, n, d, nullptr, start.words);
  } catch (const Exception& e) {
    // The words found before the failure are kept, so tests can compare a stopped or full table
    // too. Other exception types pass through to the test.
    return Collect(table, e.what());
  }
  return Collect(table, "");
}

Outcome RunFast(std::uint32_t n, std::uint32_t d, const SearchOptions& options,
                const ProgressPoll* poll, const SearchStart& start) {
  CodeTable& table = TestTable();
  SetCodeTableCapacity(table, start.capacity);
  try {
    RunSearch(table, n, d, poll, options, start.words);
  } catch (const Exception& e) {
    return Collect(table, e.what());
  }
  return Collect(table, "");
}

::testing::AssertionResult SameOutcome(const Outcome& expected, const Outcome& actual) {
  if (expected.failure != actual.failure) {
    return ::testing::AssertionFailure()
           << "failure \"" << actual.failure << "\", expected \"" << expected.failure << "\"";
  }
  // Comparing the common part first names the earliest differing word. For {0, 7, 25} against {0,
  // 7} it finds none, and the size check below reports 2 words, expected 3.
  const std::size_t common = std::min(expected.words.size(), actual.words.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (expected.words[i] != actual.words[i]) {
      return ::testing::AssertionFailure() << "word " << i << " is " << actual.words[i]
                                           << ", expected " << expected.words[i];
    }
  }
  if (expected.words.size() != actual.words.size()) {
    return ::testing::AssertionFailure()
           << actual.words.size() << " words, expected " << expected.words.size();
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PairwiseApart(const std::vector<std::uint32_t>& words,
                                         std::uint32_t d) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Takes each pair once; an empty list or a single word passes.
    for (std::size_t j = 0; j < i; ++j) {
      // The set bits of the XOR are the differing positions: 0x7 ^ 0x78 = 0x7F, distance 7, passes
      // for d = 7 and fails for d = 8.
      if (static_cast<std::uint32_t>(std::popcount(words[i] ^ words[j])) < d) {
        return ::testing::AssertionFailure()
               << "words " << j << " and " << i << " lie closer than " << d;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::uint64_t WordsHash(const std::vector<std::uint32_t>& words) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint32_t word : words) {
    for (int byte = 0; byte < 4; ++byte) {
      // Shifting makes the byte order independent of the machine. XOR must precede the
      // multiplication, which wraps modulo 2^64, or the recorded hashes no longer match.
      hash ^= (word >> (8 * byte)) & 0xFFu;
      hash *= 1099511628211ull;
    }
  }
  return hash;
}

std::vector<Kernel> MachineKernels() { return AvailableKernels(); }

std::string KernelLabel(Kernel kernel) { return KernelName(kernel); }

}  // namespace cdist::testing
