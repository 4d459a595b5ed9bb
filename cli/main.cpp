// @brief codedistance-cli: the search, the transforms and the file formats for scripts and batch
// work, without a window.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console.h"
#include "cli/inputfile.h"
#include "cli/options.h"
#include "cli/progressticker.h"
#include "cli/questions.h"
#include "cli/steps.h"
#include "cli/stopsignal.h"
#include "cli/wordfiles.h"
#include "codeops/analysis.h"
#include "codeops/availablememory.h"
#include "codeops/bounds.h"
#include "codeops/codefile.h"
#include "codeops/codereader.h"
#include "codeops/decoding.h"
#include "codeops/exports.h"
#include "codeops/quality.h"
#include "search/exception.h"
#include "search/greedy.h"
#include "search/lexicode.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;  // the output could not be written, or the system failed us
constexpr int ExitUsage = 2;
constexpr int ExitCapacity = 3;
constexpr int ExitStopped = 130;

std::atomic<std::uint8_t> ProgressPending{0};

// Every message has one form: "codedistance-cli: what: why", on one line, the system's reason
// last and no full stop after it.
void Report(const std::string& message) {
  std::cerr << "codedistance-cli: " << message << "\n";
}

void ReportUsage(const std::string& message) {
  std::cerr << "codedistance-cli: " << message << "\nTry 'codedistance-cli --help'.\n";
}

std::string OneLine(const cdist::Exception& e) {
  return e.Reason().empty() ? e.what() : e.Failure() + ": " + e.Reason();
}

// Throws Exception with the system's reason when the bytes do not all reach standard output.
void WriteStandardOutput(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
      std::fflush(stdout) == 0)
    return;
  throw cdist::Exception("cannot write to standard output",
                         errno != 0 ? std::strerror(errno) : "the write failed");
}

// How a search or an analysis ended: its failure message, if any, and whether it was a stop.
struct RunEnd {
  std::string failure;
  bool stopped = false;
};

// Runs work with the once-a-second progress line and the stop signals; a stop or the capacity
// limit is reported on standard error once the line is finished, as is, once, noThreads when
// no worker thread could be started. A progress line that was shown ends as lastLine gives it
// for the seconds the work took, or is cleared when lastLine is empty. With holdFailure a
// failure that is not a stop is left to the caller to report.
RunEnd WithProgress(bool visible, const std::string& noThreads,
                    const std::function<void(const cdist::ProgressPoll&)>& work,
                    const std::function<std::string(std::uint32_t)>& lastLine = nullptr,
                    bool holdFailure = false) {
  using namespace cdist;
  // The start comes first, so the first beat never shows 0 seconds.
  const std::uint32_t startTime = cli::TickCount();
  cli::ProgressTicker ticker(ProgressPending, visible);
  if (visible && !ticker.StartFailure().empty())
    ticker.Message("codedistance-cli: no progress line: " + ticker.StartFailure());
  std::atomic<bool> stopped{false};  // the work may poll from a thread of its own
  bool threadsReported = false;
  ProgressPoll poll;
  poll.pending = &ProgressPending;
  poll.pumpMessages = [&stopped] {
    if (cli::StopRequested()) {
      stopped.store(true);
      throw Exception("Process stopped!");
    }
  };
  poll.tickCount = cli::TickCount;
  poll.showProgress = [&ticker](const std::string& text) { ticker.Show(text); };
  poll.searchStartTime = startTime;
  poll.noWorkerThreads = [&ticker, &threadsReported, &noThreads] {
    if (threadsReported) return;
    threadsReported = true;
    ticker.Message("codedistance-cli: " + noThreads);
  };
  RunEnd end;
  try {
    work(poll);
  } catch (const Exception& e) {
    end.failure = OneLine(e);
    end.stopped = stopped.load();
  }
  const std::uint32_t seconds = (cli::TickCount() - startTime) / 1000u;
  ticker.Finish(lastLine ? lastLine(seconds) : std::string());
  if (!end.failure.empty() && (end.stopped || !holdFailure)) Report(end.failure);
  return end;
}

// What the search takes from the command line: its threads and its kernel.
cdist::SearchOptions SearchSettings(const cdist::cli::Options& options) {
  cdist::SearchOptions search;
  search.threads = options.threads;
  search.kernel = options.kernel;
  return search;
}

const char* OrderName(cdist::cli::Order order) {
  return order == cdist::cli::Order::Lex ? "lexicographic" : "weight";
}

// One search by one order into the table, at its capacity; a stop is reported at once, the
// capacity failure only without holdFailure.
RunEnd SearchOnce(cdist::cli::Order order, cdist::CodeTable& table, std::uint32_t n,
                  std::uint32_t d, const std::vector<std::uint32_t>& start, bool visible,
                  bool holdFailure, const cdist::SearchOptions& search) {
  using namespace cdist;
  return WithProgress(
      visible, "no search thread could be started; searching on one",
      [&](const ProgressPoll& poll) {
        if (order == cli::Order::Lex) {
          RunLexSearch(table, n, d, &poll, start, search.filter);
        } else {
          RunSearch(table, n, d, &poll, search, start);
        }
      },
      [&table](std::uint32_t seconds) {
        return "Time: " + std::to_string(seconds) +
               " s.  Found numbers: " + std::to_string(table.count);
      },
      holdFailure);
}

// The search by the order asked for. Best runs both, keeps the larger in the table (the weight
// order on a tie, and on a stop the larger so far) and says which it kept.
RunEnd SearchByOrder(cdist::cli::Order order, cdist::CodeTable& table, std::uint32_t n,
                     std::uint32_t d, const std::vector<std::uint32_t>& start, bool visible,
                     bool holdFailure, const cdist::SearchOptions& search) {
  using namespace cdist;
  if (order != cli::Order::Best)
    return SearchOnce(order, table, n, d, start, visible, holdFailure, search);
  const RunEnd weight = SearchOnce(cli::Order::Weight, table, n, d, start, visible, true, search);
  if (weight.stopped) return weight;
  auto lexTable = std::make_unique<CodeTable>();
  SetCodeTableCapacity(*lexTable, table.capacity);
  const RunEnd lex = SearchOnce(cli::Order::Lex, *lexTable, n, d, start, visible, true, search);
  const bool lexKept = lexTable->count > table.count;
  const std::uint32_t other = lexKept ? table.count : lexTable->count;
  if (lexKept) {
    table.count = 0;
    for (std::uint32_t i = 0; i < lexTable->count; ++i) AppendCodeWord(table, lexTable->words[i]);
  }
  Report(std::string("kept the ") + OrderName(lexKept ? cli::Order::Lex : cli::Order::Weight) +
         " order's code; the " + OrderName(lexKept ? cli::Order::Weight : cli::Order::Lex) +
         " order's has " + std::to_string(other) + (other == 1 ? " word" : " words"));
  if (lex.stopped) return lex;
  const RunEnd& kept = lexKept ? lex : weight;
  if (!kept.failure.empty() && !holdFailure) Report(kept.failure);
  return kept;
}

// Answers --words with --distance or --bits alone: the table is left with the first M words
// of the code found, and the width or distance in options. Returns the exit code.
int AnswerQuestion(cdist::cli::Options& options, cdist::CodeTable& table, bool visible,
                   const cdist::SearchOptions& search) {
  using namespace cdist;
  const std::uint32_t m = *options.words;
  SetCodeTableCapacity(table, m);
  const bool width = options.question == cli::Question::Width;
  std::vector<cli::Order> orders{options.order};
  if (options.order == cli::Order::Best) orders = {cli::Order::Weight, cli::Order::Lex};
  // Widths up from D, or distances down from N; those where no such code can exist are passed
  // over.
  const std::uint32_t first = width ? options.distance : options.bits;
  for (std::uint32_t v = first; width ? v <= 32 : v >= 1; width ? ++v : --v) {
    const std::uint32_t n = width ? v : options.bits, d = width ? options.distance : v;
    if (const auto row = BestKnownBounds(n, d); row && row->upper < m) continue;
    for (cli::Order order : orders) {
      const RunEnd end = SearchOnce(order, table, n, d, {}, visible, true, search);
      if (end.stopped) return ExitStopped;
      if (table.count < m) continue;
      options.bits = n;
      options.distance = d;
      const std::string by =
          orders.size() > 1 ? std::string(" by the ") + OrderName(order) + " order" : "";
      Report(width ? cli::WidthAnswer(n, d, m, by) : cli::DistanceAnswer(n, d, m, by));
      return ExitOk;
    }
  }
  Report(width
             ? cli::NoWidth(options.distance, m, orders.size() > 1 ? "" : OrderName(options.order))
             : cli::NoDistance(options.bits, m));
  return ExitCapacity;
}

// What the files of the command line hold beside the code: the start words, and the received
// words of --decode.
struct InputWords {
  std::vector<std::uint32_t> start;
  std::vector<std::uint32_t> received;
};

// The code of --input into the table, or the start words of --start-from checked against
// each other and the excluded words (read into `excluded`); then the words to decode, at the
// code's width. Throws Exception for a file that cannot be read or is refused, and the poll's
// "Process stopped!" for a stop.
InputWords ReadCodeFiles(const cdist::cli::Options& options, cdist::CodeTable& table,
                         const cdist::ProgressPoll& poll, std::vector<std::uint32_t>& excluded) {
  using namespace cdist;
  InputWords words;
  if (options.input) {
    const std::string name = cli::InputName(options.input->path);
    const ReadCodeResult code =
        ReadCode(cli::ReadInputBytes(options.input->path, options.input->form, &poll), name,
                 options.input->form, options.bits, &poll);
    if (code.words.size() > LargestCodeCapacity) {
      throw Exception(name + ": more than " + std::to_string(LargestCodeCapacity) + " words");
    }
    SetCodeTableCapacity(table,
                         std::max<std::uint32_t>(1, static_cast<std::uint32_t>(code.words.size())));
    table.width = code.width;
    for (std::uint32_t word : code.words) AppendCodeWord(table, word);
    if (options.decode && code.words.empty())
      throw Exception(name + ": the code holds no words to decode to");
  } else if (options.exclude) {
    excluded = cli::ReadExcludedWords(*options.exclude, options.bits, poll);
  }
  if (options.startFrom) {
    const std::string name = cli::InputName(options.startFrom->path);
    ReadCodeResult start =
        ReadCode(cli::ReadInputBytes(options.startFrom->path, options.startFrom->form, &poll), name,
                 options.startFrom->form, options.bits, &poll);
    // Only the words the code can hold are checked: the search refuses the next one at once.
    const std::span<const std::uint32_t> held(
        start.words.data(), std::min<std::size_t>(start.words.size(), options.maxWords));
    if (const auto pair =
            StartWordsTooClose(held, options.bits, options.distance, &poll, SearchSettings(options))) {
      const std::uint32_t a = start.words[pair->first];
      const std::uint32_t b = start.words[pair->second];
      throw Exception(name + ": the start words " + std::to_string(a) + " and " +
                      std::to_string(b) + " lie at distance " +
                      std::to_string(std::popcount(a ^ b)) + ", closer than " +
                      std::to_string(options.distance));
    }
    cli::CheckStartNotExcluded(held, excluded, name);
    words.start = std::move(start.words);
  }
  if (options.decode) {
    words.received =
        cli::ReadReceivedWords(*options.decode, options.input ? table.width : options.bits, poll);
  }
  return words;
}

// The code in the form asked for: the listing and the binary file made while written, the other
// forms held whole in `held`. The forms that state a distance give the search's, or the one the
// analysis of a code read measured, if any.
cdist::FileBytes CodeFile(const cdist::cli::Options& options, const cdist::CodeTable& table,
                          const std::optional<cdist::CodeAnalysis>& analysis, std::string& held) {
  using namespace cdist;
  std::optional<std::uint32_t> distance;
  if (!options.input) {
    distance = options.distance;
  } else if (analysis) {
    distance = analysis->minimumDistance;
  }
  switch (options.format) {
    case cli::Format::Text:
      return TextListingFile(table);
    case cli::Format::Binary:
      return BinaryCodeFile(table);
    case cli::Format::Numbers:
      held = NumbersBytes(table);
      break;
    case cli::Format::C:
      held = CHeaderBytes(table, distance, options.name);
      break;
    case cli::Format::Json:
      held = JsonBytes(table, distance);
      break;
    case cli::Format::Csv:
      held = CsvBytes(table);
      break;
  }
  return HeldBytes(held);
}

int Run(int argc, char** argv) {
  using namespace cdist;
  cli::PrepareStandardStreams();
  cli::Options options;
  try {
    options = cli::ParseOptions(cli::ProgramArguments(argc, argv));
  } catch (const cli::UsageError& e) {
    ReportUsage(e.message);
    return ExitUsage;
  }
  if (options.help || options.version) {
    try {
      WriteStandardOutput(options.help ? cli::HelpText() : cli::VersionText());
    } catch (const Exception& e) {
      Report(OneLine(e));
      return ExitFailed;
    }
    return ExitOk;
  }

  // From here on a stop ends whatever runs, the reading of the files included.
  cli::InstallStopSignals(ProgressPending);
  const bool visible = !options.quiet && cli::StandardErrorIsTerminal();
  CodeTable& table = ProgramCodeTable();
  InputWords words;
  SearchOptions searchOptions = SearchSettings(options);
  searchOptions.filter.minWeight = options.minWeight;
  searchOptions.filter.maxWeight = options.maxWeight;
  if (options.input || options.startFrom || options.exclude || options.decode) {
    const RunEnd read =
        WithProgress(visible, "no checking thread could be started; checking on one",
                     [&](const ProgressPoll& poll) {
                       words = ReadCodeFiles(options, table, poll, searchOptions.filter.excluded);
                     });
    if (!read.failure.empty()) return read.stopped ? ExitStopped : ExitUsage;
  }
  if (options.input && (!options.pendingSteps.empty() || options.pendingRadius)) {
    try {
      if (!options.pendingSteps.empty())
        options.steps = cli::CheckSteps(options.pendingSteps, table.width);
      if (options.pendingRadius)
        options.radius = cli::CheckRadius(*options.pendingRadius, table.width);
    } catch (const cli::UsageError& e) {
      ReportUsage(e.message);
      return ExitUsage;
    }
  }

  int code = ExitOk;
  if (options.question != cli::Question::None) {
    code = AnswerQuestion(options, table, visible, searchOptions);
    if (code != ExitOk) return code;
    try {
      if (!options.pendingSteps.empty())
        options.steps = cli::CheckSteps(options.pendingSteps, options.bits);
    } catch (const cli::UsageError& e) {
      ReportUsage(e.message);
      return ExitUsage;
    }
  } else if (!options.input) {
    SetCodeTableCapacity(table, options.maxWords);
    // With --words the table's capacity is M, and reaching it is what was asked for.
    const bool stopAtWords = options.words.has_value();
    const RunEnd end = SearchByOrder(options.order, table, options.bits, options.distance,
                                     words.start, visible, stopAtWords, searchOptions);
    if (end.stopped) {
      code = ExitStopped;
    } else {
      if (!end.failure.empty() && !stopAtWords) code = ExitCapacity;
      if (options.orderGiven || stopAtWords)
        Report(BoundsSummary(table.count, options.bits, options.distance));
    }
  }

  // After a stop the words found are still transformed and written. A stop that comes once the
  // search has ended by itself ends the transforms, and nothing is written.
  const bool searchStopped = code == ExitStopped;
  if (!cli::ApplySteps(table, options.steps,
                       [searchStopped] { return !searchStopped && cli::StopRequested(); })) {
    Report("Process stopped!");
    return ExitStopped;
  }
  const bool toFile = options.output && *options.output != "-";
  auto analyse = [&]() -> std::optional<CodeAnalysis> {
    const AnalysisPlan plan = PlanAnalysis(table, searchOptions.threads, AvailableMemory());
    if (plan.transformWantsMemory) {
      std::cerr << "codedistance-cli: the distances are counted pair by pair: the faster count "
                   "needs "
                << (plan.transformBytes >> 20) << " MiB, more than the memory available\n";
    }
    CodeAnalysis analysis;
    const RunEnd end =
        WithProgress(visible, "no analysis thread could be started; analysing on one",
                     [&](const ProgressPoll& poll) {
                       analysis = AnalyseCode(table, &poll, searchOptions, plan.count);
                     });
    if (end.stopped) return std::nullopt;
    return analysis;
  };
  // A code read states in a C header or JSON the distance its analysis measures: the analysis
  // then comes before the code is written, and a stop during it writes nothing.
  std::optional<CodeAnalysis> analysis;
  const bool statesDistance =
      options.format == cli::Format::C || options.format == cli::Format::Json;
  if (options.input && options.analyse && options.output && statesDistance) {
    analysis = analyse();
    if (!analysis) return ExitStopped;
  }
  if ((!options.analyse && !options.decode) || options.output) {
    // The listing and the binary file are made while written: a code of millions of words never
    // has its whole file in memory.
    std::string held;
    const FileBytes bytes = CodeFile(options, table, analysis, held);
    try {
      if (toFile) {
        SaveFileSafely(*options.output, bytes);
      } else {
        bytes.produce([](std::string_view piece) {
          WriteStandardOutput(piece);
          return true;
        });
      }
    } catch (const Exception& e) {
      Report(OneLine(e));
      return ExitFailed;
    }
  }
  if (searchStopped) return code;

  if (options.analyse) {
    // The code is written by now: a stopped analysis loses only its report.
    if (!analysis) analysis = analyse();
    if (!analysis) return ExitStopped;
    try {
      WriteStandardOutput(ReportWithQuality(table, *analysis));
    } catch (const Exception& e) {
      Report(OneLine(e));
      return ExitFailed;
    }
  }
  if (options.decode) {
    if (table.count == 0) {
      Report("the code holds no words to decode to");
      return ExitUsage;
    }
    std::uint32_t radius = table.width;
    if (options.radius) {
      radius = *options.radius;
    } else {
      analysis = analyse();
      if (!analysis) return ExitStopped;
      radius = CorrectingRadius(analysis->minimumDistance, table.width);
    }
    std::vector<NearestWord> nearest;
    const RunEnd end =
        WithProgress(visible, "no decoding thread could be started; decoding on one",
                     [&](const ProgressPoll& poll) {
                       nearest = DecodeWords(table, words.received, &poll, searchOptions);
                     });
    if (end.stopped) return ExitStopped;
    try {
      WriteStandardOutput(DecodeReport(table, words.received, nearest, radius));
    } catch (const Exception& e) {
      Report(OneLine(e));
      return ExitFailed;
    }
  }
  return code;
}

}  // namespace

// Whatever the system refuses beyond that (memory, above all) ends the run here, before
// anything is written, rather than in an abort.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("codedistance-cli: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "codedistance-cli: %s\n", e.what());
  }
  return ExitFailed;
}
