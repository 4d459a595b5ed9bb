// @brief codedistance-bench: the plain and the fast search side by side on a fixed set of codes,
// checked to give the same words, timed on one thread and on all of them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/peakmemory.h"
#include "cli/options.h"
#include "codeops/analysis.h"
#include "search/exception.h"
#include "search/fastsearch.h"
#include "search/greedy.h"
#include "search/kernels.h"
#include "search/lexicode.h"

namespace {

using namespace cdist;
using Clock = std::chrono::steady_clock;

// Times a plain and a fast code search on the same (N, D) cases and checks that they give the same
// words in the same order. The command line picks the fixed table, cases of its own, or a sweep
// over every D for a range of N. Each case fills up to three file-level tables, plain, one thread
// and all threads, which are compared right after the runs because the next case reuses them. Rows
// go to standard output as a Markdown table, and a difference makes the exit code 1. The fixed
// table is followed by timings of the pairwise analysis on three codes.
struct Case {
  std::uint32_t n;
  std::uint32_t d;
  bool withPlain;  // the plain search takes minutes on the others
  std::uint32_t capacity = MaxCodeWords;
};

// Room enough for the two codes past the window's limit (32757 and 262144 words).
constexpr std::uint32_t LargeCapacity = 1u << 20;
// 4194304 words. A search that needs more ends in its failure, and its row says "full" rather than
// "done".
constexpr std::uint32_t DenseCapacity = 1u << 22;

// Rows that give no capacity take the default of Case, so N = 32, D = 8 runs twice: once up to
// MaxCodeWords and once with room for 1048576 words.
constexpr Case Cases[] = {
    {26, 8, true},
    {28, 8, true},
    {30, 12, true},
    {32, 16, true},
    {30, 8, false},
    {32, 10, false},
    {32, 8, false},
    {32, 9, false},
    {24, 4, false, LargeCapacity},
    {32, 8, false, LargeCapacity},
    // Dense codes, where most candidates are kept and the lists at the top of the tree hold
    // most of the code.
    {32, 4, false, DenseCapacity},
    {28, 3, false, DenseCapacity},
    {24, 2, false, DenseCapacity},
};

// The analysis of all pairs of these codes, each a search's result at its capacity.
constexpr Case AnalysedCodes[] = {
    {32, 8, false},
    {32, 8, false, LargeCapacity},
    {24, 4, false, LargeCapacity},
};

// Each repeat of the whole table takes half a minute and more.
constexpr std::uint32_t MaxRepeat = 1000;

// An empty failure means the search ended by itself. A failure is a result here, not an error: it
// is compared between runs and printed as "full".
struct Run {
  double seconds = 0;
  std::string failure;
};

// The three tables are 64 KiB each: static, as the program's own one is.
CodeTable plainTable, oneTable, allTable;

// Only the program's own Exception is caught; anything else, such as std::bad_alloc, passes
// through and ends the benchmark. The clock is read after the catch, so a search that fails still
// gets its time.
template <typename Search>
Run Timed(Search search) {
  Run run;
  const Clock::time_point start = Clock::now();
  try {
    search();
  } catch (const Exception& e) {
    run.failure = e.what();
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

// The failure text and the count are compared before the words, so memcmp runs over a length that
// both tables hold. It compares positions, so the same set of words in another order counts as
// different. Times play no part.
bool Same(const CodeTable& a, const Run& ra, const CodeTable& b, const Run& rb) {
  return ra.failure == rb.failure && a.count == b.count &&
         std::memcmp(a.words, b.words, a.count * sizeof a.words[0]) == 0;
}

std::string CpuModel() {
  // Where this file does not exist the stream fails, the loop body never runs, and the name falls
  // back to "unknown CPU".
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    // rfind from position 0 tests only the start of the line. The + 2 steps over the colon and the
    // space after it.
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown CPU";
}

// Decides whether the argument after N and D is the optional K. Empty text and anything with a
// sign or a letter is refused, so the next option is not taken for a number.
bool IsDigits(const char* text) {
  return *text != '\0' && std::strspn(text, "0123456789") == std::strlen(text);
}

void Usage() {
  std::printf(
      "Usage: codedistance-bench [--no-plain] [--threads K] [--repeat R] [--kernel NAME]\n"
      "                          [--case N D [K]]...\n"
      "       codedistance-bench --domain [--from N] [--to N] [--slowest K] [--kernel NAME]\n"
      "  --no-plain   skip the plain search (it takes several minutes)\n"
      "  --threads K  the threads of the parallel runs, 1 to 256 (default: all cores)\n"
      "  --repeat R   time each fast run R times and keep the best, 1 to 1000 (default 1)\n"
      "  --kernel NAME  the fast search's CPU kernel: auto, portable, avx2, avx512 or neon\n"
      "               (default auto, the best this machine has)\n"
      "  --case N D [K]  this case instead of the fixed table, with no analysis, up to K\n"
      "               words (1 to 67108864, default 16384; repeatable; plain too unless\n"
      "               --no-plain)\n"
      "  --domain     time the fast search on one thread for every D of every N from --from\n"
      "               to --to (16 and 32) and print the --slowest K pairs (default 10)\n"
      "  --order lex  the numeric-order search instead of the weight order, for --case (its\n"
      "               plain pass up to N = 24, one thread) and --domain\n");
}

// Every pair of the domain on one thread, the slowest first.
int Domain(std::uint32_t from, std::uint32_t to, std::uint32_t slowest, Kernel kernel, bool lex) {
  struct Timing {
    std::uint32_t n, d, words;
    bool full;
    double seconds;
  };
  SearchOptions one;
  one.threads = 1;
  one.kernel = kernel;
  // Set once for the whole sweep, as every pair has the same limit. The table is reused, so its
  // count must be read before the next search.
  SetCodeTableCapacity(oneTable, MaxCodeWords);
  std::vector<Timing> timings;
  const Clock::time_point start = Clock::now();
  for (std::uint32_t n = from; n <= to; ++n) {
    // D runs from 1 to N, so the default range 16 to 32 gives 528 - 120 = 408 pairs.
    for (std::uint32_t d = 1; d <= n; ++d) {
      const Run run = Timed([&] {
        lex ? RunLexSearch(oneTable, n, d) : RunSearch(oneTable, n, d, nullptr, one);
      });
      timings.push_back({n, d, oneTable.count, !run.failure.empty(), run.seconds});
    }
  }
  const double total = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(timings.begin(), timings.end(),
            [](const Timing& a, const Timing& b) { return a.seconds > b.seconds; });
  // The temporary strings behind both c_str() calls live until printf returns, so the pointers
  // stay valid for the call.
  std::printf("CPU: %s; %s; one thread; N = %u..%u, every D: %.1f s in all\n\n",
              CpuModel().c_str(),
              lex ? "numeric order" : (std::string("kernel ") + KernelFor(kernel).name).c_str(),
              from, to, total);
  std::printf("| N | D | words | end | fast, 1 thread |\n|---|---|---|---|---|\n");
  // Two limits, since a narrow range may hold fewer pairs than asked for: N = 16 alone has 16.
  for (std::size_t i = 0; i < timings.size() && i < slowest; ++i) {
    const Timing& t = timings[i];
    std::printf("| %u | %u | %u | %s | %.3f s |\n", t.n, t.d, t.words, t.full ? "full" : "done",
                t.seconds);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool plain = true;
  unsigned threads = std::min(AllCores(), MaxSearchThreads);
  std::uint32_t repeat = 1;
  bool domain = false;
  bool lex = false;
  std::uint32_t from = 16, to = 32, slowest = 10;
  std::vector<Case> chosen;
  Kernel kernel = Kernel::Auto;
  try {
    // An option that needs a value matches only if one follows. "--repeat" as the last argument
    // therefore falls through to the usage text and exit code 2.
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--no-plain") {
        plain = false;
      } else if (arg == "--threads" && i + 1 < argc) {
        threads = cli::ParseStrictNumber(arg, argv[++i], 1, MaxSearchThreads);
      } else if (arg == "--repeat" && i + 1 < argc) {
        repeat = cli::ParseStrictNumber(arg, argv[++i], 1, MaxRepeat);
      } else if (arg == "--kernel" && i + 1 < argc) {
        const std::string name = argv[++i];
        const std::optional<Kernel> named = KernelNamed(name);
        if (!named) throw cli::UsageError{"--kernel: no kernel " + name};
        kernel = *named;
        // Timing one kernel in place of another would mislead.
        if (!KernelAvailable(kernel)) throw cli::UsageError{"--kernel: this CPU has no " + name};
      } else if (arg == "--domain") {
        domain = true;
      } else if (arg == "--order" && i + 1 < argc) {
        const std::string order = argv[++i];
        if (order != "lex" && order != "weight")
          throw cli::UsageError{"--order must be weight or lex, not '" + order + "'"};
        lex = order == "lex";
      } else if (arg == "--from" && i + 1 < argc) {
        from = cli::ParseStrictNumber(arg, argv[++i], 1, 32);
      } else if (arg == "--to" && i + 1 < argc) {
        to = cli::ParseStrictNumber(arg, argv[++i], 1, 32);
      } else if (arg == "--slowest" && i + 1 < argc) {
        // 528 is the number of pairs with N from 1 to 32 and D from 1 to N, the largest domain
        // there is.
        slowest = cli::ParseStrictNumber(arg, argv[++i], 1, 32 * 33 / 2);
      } else if (arg == "--case" && i + 2 < argc) {
        const std::uint32_t n = cli::ParseStrictNumber(arg, argv[++i], 1, 32);
        // N is read first because it is the upper limit for D.
        const std::uint32_t d = cli::ParseStrictNumber(arg, argv[++i], 1, n);
        std::uint32_t words = MaxCodeWords;
        // "--case 24 4 100000" takes the third number as the capacity, while "--case 24 4 --repeat
        // 3" leaves "--repeat" to the loop.
        if (i + 1 < argc && IsDigits(argv[i + 1])) {
          words = cli::ParseStrictNumber(arg, argv[++i], 1, LargestCodeCapacity);
        }
        chosen.push_back({n, d, true, words});
      } else {
        Usage();
        return arg == "--help" ? 0 : 2;
      }
    }
  } catch (const cli::UsageError& e) {
    std::fprintf(stderr, "codedistance-bench: %s\n", e.message.c_str());
    return 2;
  }
  // The sweep comes before the cases: with --domain, any --case, --threads, --repeat and
  // --no-plain has no effect.
  if (domain) {
    // Checked after the loop, as --from and --to may come in either order.
    if (from > to) {
      std::fprintf(stderr, "codedistance-bench: --from %u lies past --to %u\n", from, to);
      return 2;
    }
    return Domain(from, to, slowest, kernel, lex);
  }
  if (lex && chosen.empty()) {
    std::fprintf(stderr, "codedistance-bench: --order lex needs --case or --domain\n");
    return 2;
  }
  // Must be read before the next line fills `chosen`, which is never empty after that.
  const bool analyse = chosen.empty();
  if (chosen.empty()) chosen.assign(std::begin(Cases), std::end(Cases));

  SearchOptions one;
  one.threads = 1;
  one.kernel = kernel;
  // A copy, so that both columns use the same kernel and differ only in their threads.
  SearchOptions all = one;
  all.threads = threads;
  if (lex) {
    std::printf("CPU: %s, %u cores; numeric order: one thread in both columns\n\n",
                CpuModel().c_str(), AllCores());
  } else {
    std::printf("CPU: %s, %u cores; kernel %s; %u threads\n\n", CpuModel().c_str(), AllCores(),
                KernelFor(kernel).name, threads);
  }
  std::printf(
      "| N | D | most words | words | end | plain | fast, 1 thread | vs plain "
      "| fast, %u threads | vs plain | vs 1 thread |\n",
      threads);
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::fflush(stdout);

  bool allSame = true;
  for (const Case& c : chosen) {
    Run plainRun;
    // The numeric order's plain pass visits all 2^N candidates.
    const bool withPlain = plain && c.withPlain && (!lex || c.n <= 24);
    // All three get the same limit, or a search that fills its table would end at different words
    // and the comparison would fail.
    for (CodeTable* table : {&plainTable, &oneTable, &allTable}) {
      SetCodeTableCapacity(*table, c.capacity);
    }
    if (withPlain) {
      // The plain search is timed once, whatever --repeat says.
      plainRun = Timed([&] {
        lex ? RunPlainLexSearch(plainTable, c.n, c.d) : RunPlainSearch(plainTable, c.n, c.d);
      });
    }
    Run oneRun, allRun;
    // The numeric order runs on one thread: its second column times it again.
    for (std::uint32_t r = 0; r < repeat; ++r) {
      const Run a = Timed([&] {
        lex ? RunLexSearch(oneTable, c.n, c.d) : RunSearch(oneTable, c.n, c.d, nullptr, one);
      });
      const Run b = Timed([&] {
        lex ? RunLexSearch(allTable, c.n, c.d) : RunSearch(allTable, c.n, c.d, nullptr, all);
      });
      // The first repeat is taken as it is, because the initial 0 seconds could never be beaten.
      // Times of 0.5, 0.4 and 0.6 s leave 0.4 s. The tables hold the words of the last repeat, not
      // of the fastest.
      if (r == 0 || a.seconds < oneRun.seconds) oneRun = a;
      if (r == 0 || b.seconds < allRun.seconds) allRun = b;
    }
    // The one-thread table is the link: it is compared with the parallel one here and with the
    // plain one below, so all three agree if both tests pass.
    bool same = Same(oneTable, oneRun, allTable, allRun);
    if (withPlain) same = same && Same(plainTable, plainRun, oneTable, oneRun);
    allSame = allSame && same;

    char plainText[32] = "-", onePlain[32] = "-", allPlain[32] = "-";
    if (withPlain) {
      std::snprintf(plainText, sizeof plainText, "%.2f s", plainRun.seconds);
      // How many times faster the fast search is: 120 s against 0.5 s prints "240x". Without a
      // plain run the dashes stay.
      std::snprintf(onePlain, sizeof onePlain, "%.0fx", plainRun.seconds / oneRun.seconds);
      std::snprintf(allPlain, sizeof allPlain, "%.0fx", plainRun.seconds / allRun.seconds);
    }
    std::printf("| %u | %u | %u | %u | %s | %s | %.3f s | %s | %.3f s | %s | %.1fx |%s\n", c.n, c.d,
                c.capacity, allTable.count, allRun.failure.empty() ? "done" : "full", plainText,
                oneRun.seconds, onePlain, allRun.seconds, allPlain, oneRun.seconds / allRun.seconds,
                same ? "" : " DIFFERENT WORDS");
    // Shows each row as soon as it is ready, even through a pipe, since the next case may take
    // long.
    std::fflush(stdout);
  }

  // Read before the analysis below, so the figure covers the searches alone.
  std::printf("\nPeak resident memory: %.1f MiB. %s\n", bench::PeakResidentMiB(),
              allSame ? "Every run gave the same words." : "SOME RUNS DIFFER.");

  if (!analyse) return allSame ? 0 : 1;
  std::printf(
      "\n| code | words | pairs | analysis, 1 thread | analysis, %u threads | minimum "
      "distance |\n|---|---|---|---|---|---|\n",
      threads);
  for (const Case& c : AnalysedCodes) {
    SetCodeTableCapacity(allTable, c.capacity);
    // The returned Run is dropped: if the search fills its table, the words found up to there are
    // what is analysed.
    Timed([&] { RunSearch(allTable, c.n, c.d, nullptr, all); });
    double seconds[2] = {};
    CodeAnalysis analysis;
    for (std::uint32_t r = 0; r < repeat; ++r) {
      // Index 0 is the one-thread run and index 1 the parallel one; each keeps its own best time.
      for (int k = 0; k < 2; ++k) {
        const Clock::time_point start = Clock::now();
        analysis = AnalyseCode(allTable, nullptr, k == 0 ? one : all);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (r == 0 || s < seconds[k]) seconds[k] = s;
      }
    }
    // Widened to 64 bits before the product: 262144 words make 34359607296 pairs, which 32 bits
    // cannot hold.
    const std::uint64_t words = allTable.count;
    std::printf("| N = %u, D = %u | %u | %.3g | %.3f s | %.3f s | %u |\n", c.n, c.d, allTable.count,
                static_cast<double>(words * (words - 1) / 2), seconds[0], seconds[1],
                analysis.minimumDistance.value_or(0));
    std::fflush(stdout);
  }
  return allSame ? 0 : 1;
}
