// @brief The safe save against what a POSIX name can be: links, FIFOs, devices, shared files,
// locked folders and a file-size limit.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "codeops/codefile.h"
#include "search/exception.h"

namespace {
std::atomic<int> umaskCalls{0};
}  // namespace

// Every call changes the mask of the whole process, so a file that another thread creates in that
// instant gets the wrong mode; the save must make none. This one counts them.
extern "C" mode_t umask(mode_t mask) noexcept {
  umaskCalls.fetch_add(1);
  return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace cdist {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;
// Longer than the new, so that a write in place that does not empty the file first shows.
constexpr const char* Old = "old content, longer than the new one";
constexpr const char* New = "new content";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
mode_t TypeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// What a save reports: "saved", or the exception's message.
std::string Outcome(const fs::path& path, const std::string& bytes) {
  try {
    SaveFileSafely(path, bytes);
    return "saved";
  } catch (const Exception& e) {
    return e.what();
  }
}

class SafeSave : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/safesave-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, ignored);
    fs::remove_all(dir, ignored);
  }
  // Temporary files left anywhere below the folder.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.path().filename().string().rfind(".codedistance-", 0) == 0)
        found.push_back(entry.path().string());
    return found;
  }

  fs::path dir;
};

struct LinkCase {
  const char* name;
  std::function<void(const fs::path& dir)> layout;
  const char* saveTo;
  std::vector<const char*> readNew;  // names that read the new code afterwards
  std::vector<const char*> links;    // names that are still symbolic links
};
void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveThroughNames : public SafeSave, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveThroughNames, ReachesTheFileEveryNameShares) {
  const LinkCase& c = GetParam();
  c.layout(dir);
  std::vector<mode_t> modes;
  for (const char* name : c.readNew) modes.push_back(ModeOf(dir / name));
  ASSERT_EQ(Outcome(dir / c.saveTo, New), "saved");
  for (std::size_t i = 0; i < c.readNew.size(); ++i) {
    const fs::path name = dir / c.readNew[i];
    EXPECT_EQ(Read(name), New) << name;
    if (modes[i] != 0) {
      EXPECT_EQ(ModeOf(name), modes[i]) << name;
    }
  }
  for (const char* name : c.links) EXPECT_EQ(TypeOf(dir / name), S_IFLNK) << name;
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

const LinkCase linkCases[] = {
    {"relative_link_into_a_folder",
     [](const fs::path& d) {
       fs::create_directory(d / "2026-12");
       Write(d / "2026-12/run7.txt", Old);
       ::chmod((d / "2026-12/run7.txt").c_str(), 0604);
       fs::create_symlink("2026-12/run7.txt", d / "latest.txt");
     },
     "latest.txt",
     {"2026-12/run7.txt"},
     {"latest.txt"}},
    {"chain_of_absolute_and_relative_links",
     [](const fs::path& d) {
       fs::create_directory(d / "sub");
       Write(d / "sub/code.txt", Old);
       fs::create_symlink("code.txt", d / "sub/second");
       fs::create_symlink(d / "sub/second", d / "first");
     },
     "first",
     {"sub/code.txt"},
     {"first", "sub/second"}},
    {"link_to_a_file_not_yet_made",
     [](const fs::path& d) {
       fs::create_directory(d / "out");
       fs::create_symlink("out/made.txt", d / "next.txt");
     },
     "next.txt",
     {"out/made.txt"},
     {"next.txt"}},
    {"file_with_two_names",
     [](const fs::path& d) {
       Write(d / "one.txt", Old);
       fs::create_hard_link(d / "one.txt", d / "two.txt");
     },
     "one.txt",
     {"one.txt", "two.txt"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Posix, SaveThroughNames, ::testing::ValuesIn(linkCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpecialCase {
  const char* name;
  std::function<bool(const fs::path& node)> make;  // false: not possible here
  mode_t type;                                     // what the name is before and after
};
void PrintTo(const SpecialCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveToSpecialFile : public SafeSave, public ::testing::WithParamInterface<SpecialCase> {};

// The plain write would send the bytes to the FIFO or the device; a rename would put a regular
// file in its place.
TEST_P(SaveToSpecialFile, WritesToItAndLeavesItAsItWas) {
  const SpecialCase& c = GetParam();
  const fs::path node = dir / "node";
  if (!c.make(node))
    GTEST_SKIP() << "cannot make a " << c.name << " here: " << std::strerror(errno);
  // A reader that is there already, so that opening the FIFO for writing does not wait.
  const int reader = c.type == S_IFIFO ? ::open(node.c_str(), O_RDONLY | O_NONBLOCK) : -1;
  EXPECT_EQ(Outcome(node, New), "saved");
  EXPECT_EQ(TypeOf(node), c.type);
  if (reader >= 0) {
    char buffer[256] = {};
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), New);
    ::close(reader);
  }
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

const SpecialCase specialCases[] = {
    {"fifo", [](const fs::path& n) { return ::mkfifo(n.c_str(), 0644) == 0; }, S_IFIFO},
    // A null device of our own, so a fault replaces nothing but this folder's node.
    {"character_device",
     [](const fs::path& n) { return ::mknod(n.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
     S_IFCHR},
    {"link_to_dev_null",
     [](const fs::path& n) {
       fs::create_symlink("/dev/null", n);
       return true;
     },
     S_IFLNK},
};

INSTANTIATE_TEST_SUITE_P(Posix, SaveToSpecialFile, ::testing::ValuesIn(specialCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SafeSave, NamesThatCannotBeAFileAreRefused) {
  fs::create_symlink("loop", dir / "loop");
  fs::create_directory(dir / "folder");
  fs::create_symlink("folder", dir / "to-folder");
  const std::pair<fs::path, const char*> cases[] = {
      {dir / "loop", "Too many levels of symbolic links."},
      {dir / "folder", "Is a directory."},
      {dir / "to-folder", "Is a directory."},
      {dir / "folder/", "Is a directory."},
  };
  for (const auto& [target, reason] : cases)
    EXPECT_EQ(Outcome(target, New), "Cannot write file " + target.string() + ":\n" + reason);
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(SafeSave, NewFileModeComesFromTheUmaskWhichStaysAsItWas) {
  const mode_t saved = ::umask(027);
  umaskCalls = 0;
  const std::string outcome = Outcome(dir / "new.txt", New);
  const int calls = umaskCalls.load();
  ::umask(saved);
  ASSERT_EQ(outcome, "saved");
  EXPECT_EQ(ModeOf(dir / "new.txt"), 0640u);
  EXPECT_EQ(calls, 0) << "the save changed the process's umask";
}

TEST_F(SafeSave, RootKeepsTheOwnerOfTheFileItReplaces) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  Write(dir / "theirs.txt", Old);
  ASSERT_EQ(::chown((dir / "theirs.txt").c_str(), Nobody, Nobody), 0);
  ASSERT_EQ(Outcome(dir / "theirs.txt", New), "saved");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "theirs.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, Nobody);
  EXPECT_EQ(st.st_gid, Nobody);
}

// Saves the new content to `path` in a child process, as a user whom permission bits bind
// (nobody, when the tests run as root) and under the given file-size limit, and returns what the
// save reported; "skip: ..." when the child could not become that user.
std::string OutcomeAsUser(const fs::path& path, rlim_t sizeLimit) {
  int channel[2];
  if (::pipe(channel) != 0) return std::string("skip: pipe: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    std::string report;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
      report = std::string("skip: cannot become nobody: ") + std::strerror(errno);
    } else {
      // As in the window, nothing keeps the limit's signal from killing the program.
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{sizeLimit, sizeLimit};
      if (sizeLimit != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &limit);
      report = Outcome(path, New);
    }
    const ssize_t ignored = ::write(channel[1], report.data(), report.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "the child died by signal " + std::to_string(WTERMSIG(status));
  return report;
}

struct LockCase {
  const char* name;
  mode_t folderMode;
  mode_t fileMode;      // 0: no file there yet
  const char* outcome;  // "saved", or the reason given after the file's name
  rlim_t sizeLimit = RLIM_INFINITY;
  bool othersFile = false;  // the file and folder belong to root, not to the saver
};
void PrintTo(const LockCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveUnderProtection : public SafeSave, public ::testing::WithParamInterface<LockCase> {};

// The save may do what the plain write may: write a file the user may write, even in a folder
// that takes no new file, and never replace one the user may not write.
TEST_P(SaveUnderProtection, DoesWhatThePlainWriteMay) {
  const LockCase& c = GetParam();
  const fs::path file = dir / "code.txt";
  const bool root = ::geteuid() == 0;
  if (c.othersFile && !root) GTEST_SKIP() << "needs root to make a file of another user";
  if (c.fileMode != 0) {
    Write(file, Old);
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    if (root && !c.othersFile) {
      ASSERT_EQ(::chown(file.c_str(), Nobody, Nobody), 0);
    }
  }
  if (root && !c.othersFile) {
    ASSERT_EQ(::chown(dir.c_str(), Nobody, Nobody), 0);
  }
  ASSERT_EQ(::chmod(dir.c_str(), c.folderMode), 0);

  const std::string outcome = OutcomeAsUser(file, c.sizeLimit);
  ::chmod(dir.c_str(), 0700);
  if (outcome.rfind("skip: ", 0) == 0) GTEST_SKIP() << outcome;

  const bool saved = std::string(c.outcome) == "saved";
  EXPECT_EQ(outcome, saved ? "saved" : "Cannot write file " + file.string() + ":\n" + c.outcome);
  if (c.fileMode != 0) {
    EXPECT_EQ(Read(file), saved ? New : Old);
    EXPECT_EQ(ModeOf(file), c.fileMode);
  }
  EXPECT_EQ(fs::exists(file), saved || c.fileMode != 0);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

const LockCase lockCases[] = {
    {"read_only_file_in_an_open_folder", 0700, 0444, "Permission denied."},
    {"writable_file_in_a_locked_folder", 0500, 0644, "saved"},
    {"read_only_file_in_a_locked_folder", 0500, 0444, "Permission denied."},
    {"new_file_in_a_locked_folder", 0500, 0, "Permission denied."},
    // Written in place, the old code would already be gone when the limit stops the write.
    {"too_big_for_the_limit_in_a_locked_folder", 0500, 0644, "File too large.", 10},
    {"too_big_for_the_limit_in_an_open_folder", 0700, 0644, "File too large.", 10},
    {"just_fits_the_limit", 0700, 0644, "saved", std::char_traits<char>::length(New)},
    // Nobody may replace another's file in a sticky folder, but may write it.
    {"others_writable_file_in_a_sticky_folder", 01777, 0666, "saved", RLIM_INFINITY, true},
};

INSTANTIATE_TEST_SUITE_P(Posix, SaveUnderProtection, ::testing::ValuesIn(lockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The immutable attribute binds root too. Sets it, or clears it when `on` is false; false when the
// file system or the missing capability does not allow it.
bool SetImmutable(const fs::path& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  const int error = errno;
  ::close(fd);
  errno = error;
  return done;
}

TEST_F(SafeSave, ImmutableFolderLetsItsFileBeWrittenButNeverAnImmutableFile) {
  const struct {
    const char* name;
    const char* locked;  // relative to the folder: "." for the folder itself
    const char* outcome;
  } cases[] = {
      {"immutable_folder", ".", "saved"},
      {"immutable_file", "code.txt", "Operation not permitted."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir / c.name;
    const fs::path file = folder / "code.txt";
    fs::create_directory(folder);
    Write(file, Old);
    if (!SetImmutable(folder / c.locked, true))
      GTEST_SKIP() << "no immutable attribute here: " << std::strerror(errno);
    const std::string outcome = Outcome(file, New);
    SetImmutable(folder / c.locked, false);
    const bool saved = std::string(c.outcome) == "saved";
    EXPECT_EQ(outcome, saved ? "saved" : "Cannot write file " + file.string() + ":\n" + c.outcome);
    EXPECT_EQ(Read(file), saved ? New : Old);
  }
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace cdist
