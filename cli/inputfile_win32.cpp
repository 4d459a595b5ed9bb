// @brief An input file or standard input, opened and read (Windows).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/inputfile_system.h"

namespace cdist::cli {

namespace {

// How long a read of a pipe or the console waits before the reader polls again.
constexpr int WaitMs = 100;

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path) {
  if (path == "-") {
    fd_ = _fileno(stdin);
  } else {
    // Through a path, a UTF-8 name reaches the wide file functions.
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    fd_ = ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd_ < 0) {
      int error = errno;
      // The system refuses to open a folder as a file, and says only "Permission denied".
      std::error_code ignored;
      if (error == EACCES && std::filesystem::is_directory(name, ignored)) error = EISDIR;
      InputFailure(path_, std::strerror(error));
    }
    owned_ = true;
  }
  struct _stat64 status {};
  if (::_fstat64(fd_, &status) != 0) {
    const int error = errno;
    if (owned_) ::_close(fd_);
    InputFailure(path_, std::strerror(error));
  }
  regular_ = (status.st_mode & _S_IFMT) == _S_IFREG;
  // Standard input may begin part of the way into its file, where a script's read left it.
  const long long at = regular_ ? ::_lseeki64(fd_, 0, SEEK_CUR) : 0;
  size_ = regular_ && status.st_size > at && at >= 0
              ? static_cast<std::uint64_t>(status.st_size - at)
              : 0;
}

// The system's read of a pipe or of the console cannot be woken by Ctrl-C, so such reads are
// made on a thread of their own while the reader polls. After a stop the thread is left to its
// read, which the end of the program ends.
struct InputFile::Waiter {
  explicit Waiter(int file) : fd(file) {}

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [this] { return wanted > 0 || quit; });
      if (quit) return;
      bytes.resize(wanted);
      lock.unlock();
      const int count = ::_read(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
      const int reason = errno;
      lock.lock();
      got = count;
      error = reason;
      wanted = 0;
      done = true;
      changed.notify_all();
    }
  }

  const int fd;
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t wanted = 0;  // bytes asked for; 0 while none are
  bool done = false;       // the read asked for has returned
  bool quit = false;
  std::vector<char> bytes;
  int got = 0;
  int error = 0;
};

InputFile::~InputFile() {
  bool reading = false;
  if (waiter_) {
    std::lock_guard lock(waiter_->mutex);
    reading = waiter_->wanted > 0;
    waiter_->quit = true;
    waiter_->changed.notify_all();
  }
  if (owned_ && !reading) ::_close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size, const std::function<void()>& poll) {
  const auto want = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
  if (!regular_ && !waiter_) {
    try {
      auto waiter = std::make_shared<Waiter>(fd_);
      std::thread([waiter] { waiter->Run(); }).detach();
      waiter_ = std::move(waiter);
    } catch (const std::system_error&) {
      // No thread: the read waits, and a stop is seen once it returns.
    }
  }
  int got = 0;
  int error = 0;
  if (waiter_) {
    std::unique_lock lock(waiter_->mutex);
    waiter_->wanted = want;
    waiter_->done = false;
    waiter_->changed.notify_all();
    while (!waiter_->changed.wait_for(lock, std::chrono::milliseconds(WaitMs),
                                      [this] { return waiter_->done; })) {
      lock.unlock();
      poll();
      lock.lock();
    }
    got = waiter_->got;
    error = waiter_->error;
    if (got > 0) std::copy_n(waiter_->bytes.data(), got, buffer);
  } else {
    got = ::_read(fd_, buffer, want);
    error = errno;
  }
  if (got < 0) InputFailure(path_, std::strerror(error));
  poll();
  return static_cast<std::size_t>(got);
}

}  // namespace cdist::cli
