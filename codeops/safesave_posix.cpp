// @brief The safe save on POSIX systems: a temporary file beside the target, renamed over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "codeops/codefile.h"
#include "search/exception.h"

namespace cdist {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw Exception("Cannot write file " + path + ":\n" + std::strerror(error) + ".");
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// What the file would get if created plainly: the old file's mode, or 0666 less the umask.
mode_t ModeFor(const std::string& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void SaveFileSafely(const std::string& path, std::string_view bytes) {
  if (path.empty()) Fail(path, ENOENT);
  std::string temp = FolderOf(path) + "/.codedistance-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) Fail(path, errno);

  int error = 0;
  if (::fchmod(fd, ModeFor(path)) != 0) error = errno;
  for (std::size_t done = 0; error == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno != EINTR) error = errno;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    Fail(path, error);
  }
}

}  // namespace cdist
