// @brief The safe save on POSIX systems: a temporary file beside the target, renamed over it,
// wherever that keeps what the plain write would have done to the name.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "codeops/codefile.h"
#include "search/exception.h"

namespace cdist {

namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int MaxLinkHops = 40;
constexpr int TempNameTries = 100;

[[noreturn]] void Fail(const std::string& path, int error) {
  throw Exception("cannot write file " + path, std::strerror(error));
}

class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // Closes now, so that its error can be reported; 0 or an errno value.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The name that a chain of symbolic links ends at, existing or not.
std::string FinalName(const std::string& path) {
  std::string name = path;
  for (int hop = 0;; ++hop) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    if (hop == MaxLinkHops) Fail(path, ELOOP);
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
    if (n < 0) Fail(path, errno);
    if (static_cast<std::size_t>(n) == target.size()) Fail(path, ENAMETOOLONG);
    target.resize(static_cast<std::size_t>(n));
    name = !target.empty() && target[0] == '/' ? target : Join(FolderOf(name), target);
  }
}

// A file-size limit turns the write that crosses it into a signal that kills the program
// (SIGXFSZ), leaving a temporary file behind; a save that cannot fit is refused before it starts.
int SizeLimitError(const FileBytes& bytes) {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return bytes.size > limit.rlim_cur ? EFBIG : 0;
}

int WriteAll(int fd, const FileBytes& bytes) {
  int error = 0;
  bytes.produce([fd, &error](std::string_view piece) {
    for (std::size_t done = 0; done < piece.size();) {
      const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
      if (n < 0) {
        if (errno != EINTR) {
          error = errno;
          return false;
        }
      } else {
        done += static_cast<std::size_t>(n);
      }
    }
    return true;
  });
  return error;
}

// The plain write: truncate, write, flush. Only a regular file is truncated and synced; a FIFO
// or a device takes the bytes as they come.
void FillInPlace(const std::string& path, FileHandle& file, const FileBytes& bytes) {
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) Fail(path, errno);
  const bool regular = S_ISREG(st.st_mode);
  int error = regular ? SizeLimitError(bytes) : 0;
  if (error == 0 && regular && ::ftruncate(file.get(), 0) != 0) error = errno;
  if (error == 0) error = WriteAll(file.get(), bytes);
  if (error == 0 && regular && ::fsync(file.get()) != 0) error = errno;
  const int closeError = file.Close();
  if (error == 0) error = closeError;
  if (error != 0) Fail(path, error);
}

void WriteInPlace(const std::string& path, const FileBytes& bytes) {
  FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
  if (file.get() < 0) Fail(path, errno);
  FillInPlace(path, file, bytes);
}

// Six letters or digits that differ between calls and between processes.
std::string TempSuffix() {
  static std::atomic<std::uint64_t> counter{0};
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t x =
      (static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(now.tv_nsec) ^
      (static_cast<std::uint64_t>(now.tv_sec) << 20) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15u);
  x ^= x >> 31;  // so that every input bit reaches the letters
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 29;
  static constexpr char alphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i, x /= 62) suffix += alphabet[x % 62];
  return suffix;
}

// The kernel applies the umask to 0666, as it would for the plain write of a new file.
int CreateTempBeside(const std::string& finalName, std::string& tempName) {
  const std::string folder = FolderOf(finalName);
  for (int attempt = 0; attempt < TempNameTries; ++attempt) {
    tempName = Join(folder, ".codedistance-" + TempSuffix());
    const int fd =
        ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// `old` is the target's status when it exists.
void ReplaceWhole(const std::string& path, const std::string& finalName, const struct stat* old,
                  const FileBytes& bytes) {
  // Opening it for writing asks exactly what the plain write would ask: mode bits, ACLs, the
  // immutable attribute, a read-only mount. Nothing is changed yet.
  FileHandle target;
  if (old != nullptr) {
    target.Reset(::open(finalName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (target.get() < 0) Fail(path, errno);
  }
  if (const int error = SizeLimitError(bytes)) Fail(path, error);

  std::string tempName;
  FileHandle temp(CreateTempBeside(finalName, tempName));
  if (temp.get() < 0) {
    // A folder that takes no new file may still hold a file we may write.
    if (old == nullptr) Fail(path, errno);
    FillInPlace(path, target, bytes);
    return;
  }

  int error = 0;
  if (old != nullptr) {
    // The new file keeps the old one's owner where the system lets us, and its mode.
    struct stat made {};
    if (::fstat(temp.get(), &made) == 0 &&
        (made.st_uid != old->st_uid || made.st_gid != old->st_gid))
      (void)::fchown(temp.get(), old->st_uid, old->st_gid);
    if (::fchmod(temp.get(), old->st_mode & 07777) != 0) error = errno;
  }
  try {
    if (error == 0) error = WriteAll(temp.get(), bytes);
  } catch (...) {
    ::unlink(tempName.c_str());  // whatever the bytes' maker throws leaves no temporary file
    throw;
  }
  if (error == 0 && ::fsync(temp.get()) != 0) error = errno;
  const int closeError = temp.Close();
  if (error == 0) error = closeError;
  if (error == 0 && ::rename(tempName.c_str(), finalName.c_str()) != 0) {
    error = errno;
    // A sticky folder keeps others' files from being replaced, a mounted file from being renamed
    // over; both can still be written.
    if (target.get() >= 0 && (error == EPERM || error == EACCES || error == EBUSY)) {
      ::unlink(tempName.c_str());
      FillInPlace(path, target, bytes);
      return;
    }
  }
  if (error != 0) {
    ::unlink(tempName.c_str());
    Fail(path, error);
  }
}

}  // namespace

void SaveFileSafely(const std::string& path, const FileBytes& bytes) {
  if (path.empty()) Fail(path, ENOENT);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) Fail(path, errno);
    // A new file, or a link to a name that does not exist yet: created beside where it ends.
    ReplaceWhole(path, FinalName(path), nullptr, bytes);
    return;
  }
  if (S_ISDIR(st.st_mode)) Fail(path, EISDIR);
  // A rename would put a plain file in place of a FIFO or a device, and would split a file
  // that other names share.
  if (!S_ISREG(st.st_mode) || st.st_nlink > 1) {
    WriteInPlace(path, bytes);
    return;
  }
  const std::string finalName = FinalName(path);
  struct stat last {};
  if (::lstat(finalName.c_str(), &last) != 0 || last.st_dev != st.st_dev ||
      last.st_ino != st.st_ino) {
    // A name that does not lead back to the file, as a link under /proc can be.
    WriteInPlace(path, bytes);
    return;
  }
  ReplaceWhole(path, finalName, &st, bytes);
}

}  // namespace cdist
