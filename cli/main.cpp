// @brief codedistance-cli: the search, the transforms and the file formats for scripts and batch
// work, without a window.
#include <atomic>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/options.h"
#include "cli/progressticker.h"
#include "cli/steps.h"
#include "cli/stopsignal.h"
#include "codeops/codefile.h"
#include "codeops/listing.h"
#include "search/exception.h"
#include "search/greedy.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;  // the output could not be written, or the system failed us
constexpr int ExitUsage = 2;
constexpr int ExitCapacity = 3;
constexpr int ExitStopped = 130;

std::atomic<std::uint8_t> ProgressPending{0};

bool WriteAll(std::FILE* out, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

int Run(int argc, char** argv) {
  using namespace cdist;
  cli::PrepareStandardStreams();
  cli::Options options;
  try {
    options = cli::ParseOptions(cli::ProgramArguments(argc, argv));
  } catch (const cli::UsageError& e) {
    std::cerr << "codedistance-cli: " << e.message << "\nTry 'codedistance-cli --help'.\n";
    return ExitUsage;
  }
  if (options.help || options.version) {
    if (!WriteAll(stdout, options.help ? cli::HelpText() : cli::VersionText())) {
      std::cerr << "codedistance-cli: Cannot write to standard output.\n";
      return ExitFailed;
    }
    return ExitOk;
  }

  if (options.threads != 0) {
    SearchOptions searchOptions = GetSearchOptions();
    searchOptions.threads = options.threads;
    SetSearchOptions(searchOptions);
  }

  cli::InstallStopSignals(ProgressPending);
  CodeTable& table = ProgramCodeTable();
  int code = ExitOk;
  {
    // The start comes first, so the first beat never shows 0 seconds.
    const std::uint32_t searchStartTime = cli::TickCount();
    const bool visible = !options.quiet && cli::StandardErrorIsTerminal();
    cli::ProgressTicker ticker(ProgressPending, visible);
    if (visible && !ticker.StartFailure().empty())
      ticker.Message("codedistance-cli: no progress line: " + ticker.StartFailure());
    std::atomic<bool> stopped{false};  // the search may poll from a thread of its own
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
    poll.searchStartTime = searchStartTime;
    poll.noWorkerThreads = [&ticker, &threadsReported] {
      if (threadsReported) return;
      threadsReported = true;
      ticker.Message("codedistance-cli: no search thread could be started; searching on one");
    };
    std::string failure;
    try {
      RunSearch(table, options.bits, options.distance, &poll);
    } catch (const Exception& e) {
      failure = e.what();
      code = stopped.load() ? ExitStopped : ExitCapacity;
    }
    ticker.Finish();
    if (!failure.empty()) std::cerr << "codedistance-cli: " << failure << "\n";
  }

  // After a stop the words found are still transformed and written. A stop that comes once the
  // search has ended by itself ends the transforms, and nothing is written.
  const bool searchStopped = code == ExitStopped;
  if (!cli::ApplySteps(table, options.steps,
                       [searchStopped] { return !searchStopped && cli::StopRequested(); })) {
    std::cerr << "codedistance-cli: Process stopped!\n";
    return ExitStopped;
  }
  const std::string bytes = options.format == cli::Format::Text
                                ? TextListingBytes(ListingLines(table))
                                : BinaryCodeBytes(table);
  try {
    if (options.output) {
      SaveFileSafely(*options.output, bytes);
    } else if (!WriteAll(stdout, bytes)) {
      throw Exception("Cannot write to standard output.");
    }
  } catch (const Exception& e) {
    std::cerr << "codedistance-cli: " << e.what() << "\n";
    return ExitFailed;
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
