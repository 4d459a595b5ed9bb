// @brief An input file or standard input, opened and read (POSIX).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/inputfile_system.h"

namespace cdist::cli {

namespace {

// How long a read waits for a pipe or a terminal before it polls again. A stop signal ends the
// wait at once; this bounds only a signal that lands just before it.
constexpr int WaitMs = 100;

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
  } else {
    // Without O_NONBLOCK, opening a FIFO would wait for its writer, and the stop signals restart
    // that wait; the reads wait as usual, and poll, as below.
    do {
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) InputFailure(path_, std::strerror(errno));
    owned_ = true;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags != -1) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0) {
    const int error = errno;
    if (owned_) ::close(fd_);
    InputFailure(path_, std::strerror(error));
  }
  // Opening a folder for reading succeeds here; reading it would not.
  if (S_ISDIR(status.st_mode)) {
    if (owned_) ::close(fd_);
    InputFailure(path_, std::strerror(EISDIR));
  }
  regular_ = S_ISREG(status.st_mode);
  // Standard input may begin part of the way into its file, where a script's read left it.
  const off_t at = regular_ ? ::lseek(fd_, 0, SEEK_CUR) : 0;
  size_ = regular_ && status.st_size > at && at >= 0
              ? static_cast<std::uint64_t>(status.st_size - at)
              : 0;
}

InputFile::~InputFile() {
  if (owned_) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size, const std::function<void()>& poll) {
  for (;;) {
    // A pipe or a terminal may keep the read waiting for ever, and the stop signals restart it:
    // the wait is one that a signal ends, and then the poll has its say.
    if (!regular_) {
      pollfd ready{fd_, POLLIN, 0};
      const int events = ::poll(&ready, 1, WaitMs);
      if (events < 0 && errno != EINTR) InputFailure(path_, std::strerror(errno));
      if (events <= 0) {
        poll();
        continue;
      }
    }
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR && errno != EAGAIN) InputFailure(path_, std::strerror(errno));
    poll();
  }
}

}  // namespace cdist::cli
