// @brief Runs codedistance-cli as a child process and collects what it writes.
#pragma once

#include <csignal>
#include <string>
#include <vector>

namespace cdist::test {

struct CliLaunch {
  std::string program;  // CliPath() when empty
  std::vector<std::string> args;
  std::string stdoutPath;         // stdout goes to this file instead of a pipe (e.g. /dev/full)
  std::string stdinPath;          // stdin comes from this file (default: the test's own)
  bool stdoutClosed = false;      // the child starts with no stdout at all
  // Shell commands run before the program in the same process, such as "ulimit -v 100000".
  std::string shellLimits;
  bool stderrOnTerminal = false;  // stderr is a pseudo-terminal, as in an interactive shell
  int signal = 0;                 // sent signalAfterMs after the start...
  int signalAfterMs = 0;
  int repeatEveryMs = 0;         // ...and again every repeatEveryMs until the child ends
  int timeoutMs = 30000;         // then the child is killed and the run counts as timed out
  long long fileSizeLimit = -1;  // bytes the child may write to one file; -1: as the tests may
};

struct CliRun {
  int exitCode = -1;   // -1 when the child did not exit by itself
  int termSignal = 0;  // the signal that ended it, if any
  bool timedOut = false;
  std::string out;  // empty when stdoutPath or stdoutClosed is used
  std::string err;  // as read from the terminal when stderrOnTerminal
};

// How a run ended, for failure messages.
inline std::string Describe(const CliRun& run) {
  return "exit " + std::to_string(run.exitCode) + ", signal " + std::to_string(run.termSignal) +
         (run.timedOut ? ", timed out" : "") + ", stderr: " + run.err;
}

// The program under test, from the environment variable CODEDISTANCE_CLI.
std::string CliPath();

// Whether it is a Windows build (run under wine): CODEDISTANCE_CLI_SYSTEM=windows. Its system
// words failures its own way and has no SIGTERM.
bool CliOnWindows();

// Whether it is the ARM build, run through qemu (CODEDISTANCE_CLI_SYSTEM=posix): several times
// slower than the native program, so long searches are cut shorter.
bool CliEmulated();

CliRun RunCli(const CliLaunch& launch);
inline CliRun RunArgs(const std::vector<std::string>& args) {
  CliLaunch launch;
  launch.args = args;
  return RunCli(launch);
}

// A fresh empty folder, removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Names of the entries, sorted, without "." and "..".
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace cdist::test
