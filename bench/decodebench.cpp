// @brief codedistance-decode-bench: decoding of many received words against a code, timed with
// each kernel of this machine, checked against the portable kernel on a sample.
//   codedistance-decode-bench [--words K] [--received M] [--threads T] [--repeat R]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli/options.h"
#include "codeops/decoding.h"
#include "search/fastsearch.h"
#include "search/kernels.h"
#include "search/nearest.h"

namespace {

using namespace cdist;
using Clock = std::chrono::steady_clock;

// Reads the options in pairs, fills a code and an input with random words, and times DecodeWords
// with each available kernel. It returns 0 when the samples agree, 1 on a mismatch and 2 on a bad
// command line.
int Run(int argc, char** argv) {
  std::uint32_t words = 16384, received = 1000000, threads = 8, repeat = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--words") {
      words = cli::ParseStrictNumber(name, value, 1, LargestCodeCapacity);
    } else if (name == "--received") {
      received = cli::ParseStrictNumber(name, value, 1, 1u << 28);
    } else if (name == "--threads") {
      threads = cli::ParseStrictNumber(name, value, 1, MaxSearchThreads);
    } else if (name == "--repeat") {
      repeat = cli::ParseStrictNumber(name, value, 1, 100);
    } else {
      std::fprintf(stderr, "codedistance-decode-bench: unknown option '%s'\n", argv[i]);
      return 2;
    }
  }
  // The program name plus whole pairs makes argc odd. With "--words 100 --received" argc is 4: the
  // loop handles the first pair and stops, and the last argument is named here.
  if (argc % 2 == 0) {
    std::fprintf(stderr, "codedistance-decode-bench: %s needs a value\n", argv[argc - 1]);
    return 2;
  }
  // What is compared does not change the work: every pair is compared.
  std::mt19937 random(1);
  static CodeTable code;
  SetCodeTableCapacity(code, words);
  code.width = 32;
  for (std::uint32_t i = 0; i < words; ++i) AppendCodeWord(code, random());
  std::vector<std::uint32_t> input(received);
  for (std::uint32_t& word : input) word = random();

  // Starting from a double keeps the product out of 32 bits: the defaults give 16384 * 1000000 =
  // 16384000000.
  const double comparisons = double{1} * words * received;
  std::printf("%u code words, %u received words, %u threads\n", words, received, threads);
  std::vector<NearestWord> reference;
  for (Kernel kernel : AvailableKernels()) {
    SearchOptions options;
    options.threads = threads;
    options.kernel = kernel;
    double best = 1e30;
    std::vector<NearestWord> out;
    for (std::uint32_t r = 0; r < repeat; ++r) {
      const Clock::time_point t0 = Clock::now();
      out = DecodeWords(code, input, nullptr, options);
      // The shortest of the repeats counts, as it is the one least disturbed by other load.
      best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    // The first kernel's output becomes the reference. The message below names Kernel::Scalar, so
    // AvailableKernels must list that one first.
    if (reference.empty()) reference = out;
    // A million received words give 1004 samples, from 0 to 999991.
    for (std::size_t k = 0; k < out.size(); k += 997) {
      if (out[k].index != reference[k].index || out[k].count != reference[k].count ||
          out[k].distance != reference[k].distance) {
        std::fprintf(stderr, "%s differs from %s at received word %zu\n", KernelName(kernel),
                     KernelName(Kernel::Scalar), k);
        return 1;
      }
    }
    std::printf("%-7s %8.3f s  %6.2f G comparisons/s  %6.2f G/s per thread\n", KernelName(kernel),
                best, comparisons / best / 1e9, comparisons / best / 1e9 / threads);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return Run(argc, argv);
}
