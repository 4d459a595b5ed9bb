// @brief An input file or standard input, opened and read (Windows).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/inputfile_system.h"

namespace cdist::cli {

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
  size_ = regular_ && status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

InputFile::~InputFile() {
  if (owned_) ::_close(fd_);
}

// A read that waits on a pipe or the console is not ended by Ctrl-C; the poll comes once it
// returns (the console's read returns at Ctrl-C by itself).
std::size_t InputFile::Read(char* buffer, std::size_t size, const std::function<void()>& poll) {
  const int got = ::_read(fd_, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
  if (got < 0) InputFailure(path_, std::strerror(errno));
  poll();
  return static_cast<std::size_t>(got);
}

}  // namespace cdist::cli
