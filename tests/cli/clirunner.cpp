// @brief Runs codedistance-cli as a child process and collects what it writes.
#include "clirunner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Starts a program with posix_spawn, its streams wired as a CliLaunch asks, and gathers its output
// and its end in a CliRun. RunCli opens the pipes or pseudo-terminal, spawns the child, closes its
// own write ends, polls until the read ends close or time runs out, and then reaps the child.
// Failing system calls in the setup throw, while a child that fails or is killed is reported in
// the result. The remaining functions read the test environment and handle temporary files.
extern char** environ;

namespace cdist::test {

namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The posix_spawn family returns its error number instead of setting errno, so it is copied there
// for Fail to put into words.
void Check(int result, const char* what) {
  if (result != 0) {
    errno = result;
    Fail(what);
  }
}

// Wine's own client, not the program, reports a broken link to its server, at the program's
// end while Ctrl-C keeps coming: "wine client error:<id>: <reason>", up to the line's end.
void DropWineNoise(std::string& err) {
  static const std::string mark = "wine client error:";
  for (std::size_t at = err.find(mark); at != std::string::npos; at = err.find(mark, at)) {
    const std::size_t end = err.find('\n', at);
    // Erasing moves the following text to the same position, so the search goes on from there and
    // finds a second such line right behind the first.
    err.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
  }
}

}  // namespace

std::string CliPath() {
  const char* path = std::getenv("CODEDISTANCE_CLI");
  if (path == nullptr || *path == '\0') throw std::runtime_error("CODEDISTANCE_CLI is not set");
  return path;
}

bool CliOnWindows() {
  const char* system = std::getenv("CODEDISTANCE_CLI_SYSTEM");
  return system != nullptr && std::string(system) == "windows";
}

bool CliEmulated() {
  const char* system = std::getenv("CODEDISTANCE_CLI_SYSTEM");
  return system != nullptr && std::string(system) == "posix";
}

CliRun RunCli(const CliLaunch& launch) {
  using Clock = std::chrono::steady_clock;
  int outPipe[2] = {-1, -1};
  int errRead = -1, errWrite = -1;
  const bool outToPipe = launch.stdoutPath.empty() && !launch.stdoutClosed;
  // Close-on-exec keeps the child from inheriting these descriptors; the copies that dup2 makes as
  // 1 and 2 stay open.
  if (outToPipe && ::pipe2(outPipe, O_CLOEXEC) != 0) Fail("pipe");
  if (launch.stderrOnTerminal) {
    errRead = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (errRead < 0 || ::grantpt(errRead) != 0 || ::unlockpt(errRead) != 0) Fail("posix_openpt");
    errWrite = ::open(::ptsname(errRead), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (errWrite < 0) Fail("open pty");
  } else {
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) Fail("pipe");
    errRead = errPipe[0];
    errWrite = errPipe[1];
  }

  posix_spawn_file_actions_t actions;
  Check(posix_spawn_file_actions_init(&actions), "spawn actions");
  if (launch.stdoutClosed) {
    Check(posix_spawn_file_actions_addclose(&actions, 1), "close stdout");
  } else if (outToPipe) {
    Check(posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1), "dup2");
  } else {
    Check(posix_spawn_file_actions_addopen(&actions, 1, launch.stdoutPath.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644),
          "open stdout");
  }
  Check(posix_spawn_file_actions_adddup2(&actions, errWrite, 2), "dup2");
  if (!launch.stdinPath.empty()) {
    Check(posix_spawn_file_actions_addopen(&actions, 0, launch.stdinPath.c_str(), O_RDONLY, 0),
          "open stdin");
  }
  // The child must see the stop signals, even when the tests were started with them ignored.
  posix_spawnattr_t attributes;
  Check(posix_spawnattr_init(&attributes), "spawn attributes");
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGHUP);
  sigaddset(&defaults, SIGXFSZ);
  Check(posix_spawnattr_setsigdefault(&attributes, &defaults), "sigdefault");
  Check(posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF), "spawn flags");

  std::string program = launch.program.empty() ? CliPath() : launch.program;
  std::vector<std::string> argStrings{program};
  if (!launch.shellLimits.empty()) {
    // The shell takes the word after the script as $0 and the rest as "$@", so arguments need no
    // quoting. With "ulimit -v 100000" and the argument 8 it runs the limit, then the program with
    // 8. exec keeps the process id, so signals reach the program itself.
    argStrings = {"/bin/sh", "-c", launch.shellLimits + " && exec \"$0\" \"$@\"", program};
    program = "/bin/sh";
  }
  argStrings.insert(argStrings.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  // These pointers lead into argStrings, which must not change until the spawn is done.
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child inherits the limit; ours is back as soon as it runs, and nothing here writes files
  // meanwhile.
  rlimit ownLimit{};
  if (launch.fileSizeLimit >= 0) {
    if (::getrlimit(RLIMIT_FSIZE, &ownLimit) != 0) Fail("getrlimit");
    // Only the soft limit is lowered. The hard limit stays, or an unprivileged process could not
    // raise its own limit again.
    const rlimit childLimit{static_cast<rlim_t>(launch.fileSizeLimit), ownLimit.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &childLimit) != 0) Fail("setrlimit");
  }
  pid_t pid = 0;
  const auto start = Clock::now();
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  if (launch.fileSizeLimit >= 0) ::setrlimit(RLIMIT_FSIZE, &ownLimit);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While a write end is open here, reading would not reach the end of the output, and the loop
  // would run until the timeout.
  if (outPipe[1] >= 0) ::close(outPipe[1]);
  ::close(errWrite);
  if (spawned != 0) {
    errno = spawned;
    Fail("posix_spawn " + program);
  }

  CliRun run;
  std::vector<pollfd> fds;
  // sinks[i] receives what fds[i] delivers, so the two lists must be filled in step.
  std::vector<std::string*> sinks;
  if (outPipe[0] >= 0) {
    fds.push_back({outPipe[0], POLLIN, 0});
    sinks.push_back(&run.out);
  }
  fds.push_back({errRead, POLLIN, 0});
  sinks.push_back(&run.err);

  auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };
  long nextSignal = launch.signal != 0 ? launch.signalAfterMs : -1;
  std::size_t open = fds.size();
  while (open > 0) {
    const long now = elapsedMs();
    if (now >= launch.timeoutMs) {
      run.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (nextSignal >= 0 && now >= nextSignal) {
      ::kill(pid, launch.signal);
      // Counted from the actual sending: with repeatEveryMs 50, a signal sent at 203 is followed
      // by one due at 253. -1 means no more signals.
      nextSignal = launch.repeatEveryMs > 0 ? now + launch.repeatEveryMs : -1;
    }
    long wait = launch.timeoutMs - now;
    // Sleeps until the timeout or the next signal, whichever is sooner. An overdue signal gives 0,
    // as a negative wait would make poll block without limit.
    if (nextSignal >= 0) wait = std::min(wait, std::max(0L, nextSignal - now));
    if (::poll(fds.data(), fds.size(), static_cast<int>(wait)) < 0 && errno != EINTR) Fail("poll");
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // End of a pipe, or EIO once the child has closed its side of the terminal.
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the slot can stay and the indexes still match sinks.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Fail("waitpid");
  }
  // A child killed at the timeout did not exit, so exitCode stays -1 and termSignal holds SIGKILL.
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.termSignal = WTERMSIG(status);
  if (CliOnWindows()) DropWineNoise(run.err);
  return run;
}

TempFolder::TempFolder() {
  // mkdtemp writes the chosen name over the six X's, so it needs this string's own buffer.
  std::string pattern = (std::filesystem::temp_directory_path() / "cdist-cli-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code form reports trouble without throwing a filesystem error, which must not leave
  // a destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no set order, so sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace cdist::test
