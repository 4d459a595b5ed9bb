// @brief SIGINT, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and closing the console) end
// a search on the command line as Stop does in the window.
#pragma once

#include <atomic>
#include <cstdint>

namespace cdist::cli {

// From now on SIGINT and SIGTERM (and SIGHUP where the system has it) set the stop flag and
// `pending`, so that the search's next poll sees them, and do nothing else: a signal that comes
// later, while the code is being written, interrupts nothing. A signal that the program was
// started with ignored stays ignored. A write past a file-size limit fails instead of killing.
void InstallStopSignals(std::atomic<std::uint8_t>& pending);

bool StopRequested();

}  // namespace cdist::cli
