// @brief The safe save on Windows: both separators, drive letters, names outside the ANSI code
// page, and failures that keep the old file and leave no temporary one.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codeops/codefile.h"
#include "search/exception.h"

namespace cdist {
namespace {

namespace fs = std::filesystem;

// The save takes its names as UTF-8 here. u8string returns char8_t text, which does not convert to
// std::string, so the bytes are copied over.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Binary mode keeps line ends and control bytes as they are. A file that cannot be opened reads as
// empty.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the file is complete and no longer
// held open when the save starts.
void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test a new folder of its own, so that counting its entries shows whether a temporary
// file was left.
class SafeSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          (L"safesave-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(::GetTickCount64()));
    // create_directory returns false for a folder that already exists, so a name in use stops the
    // test. canonical needs the folder to exist and therefore comes after.
    ASSERT_TRUE(fs::create_directory(dir));
    dir = fs::canonical(dir);
  }
  void TearDown() override {
    // Windows does not remove a process's current folder, and a test that ends early by an
    // exception may still be in it.
    fs::current_path(dir.parent_path());
    // Read-only files would make remove_all fail, so their attributes are reset first.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(dir);
  }
  std::vector<std::wstring> Entries(const fs::path& folder) const {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().wstring());
    return names;
  }

  fs::path dir;
};

// Where the name may point: the folder given in every way Windows spells one.
struct NameCase {
  const char* label;
  std::wstring (*name)(const fs::path& dir);
};

// The case with the folder of its own must stay last: that folder remains in the test folder, and
// a later case there would find two entries instead of one.
const NameCase nameCases[] = {
    {"backslashes", [](const fs::path& dir) { return dir.wstring() + L"\\code.txt"; }},
    {"forward_slashes",
     [](const fs::path& dir) {
       std::wstring name = dir.wstring() + L"/code.txt";
       for (wchar_t& c : name)
         if (c == L'\\') c = L'/';
       return name;
     }},
    {"mixed_separators", [](const fs::path& dir) { return dir.wstring() + L"/code.txt"; }},
    {"current_folder", [](const fs::path&) { return std::wstring(L"code.txt"); }},
    // "C:code.txt": in the current folder of drive C.
    {"drive_relative", [](const fs::path& dir) { return dir.wstring().substr(0, 2) + L"code.txt"; }},
    {"outside_the_ansi_code_page",
     [](const fs::path& dir) {
       // Runs twice per case, since the test calls the name function twice; creating an existing
       // folder again is no error.
       fs::create_directory(dir / L"\u65E5\u672C");
       return (dir / L"\u65E5\u672C" / L"\u043A\u043E\u0434.txt").wstring();
     }},
};

TEST_F(SafeSave, WritesANewFileAndReplacesAnOldOneWholeBySeparatorsAndDrives) {
  const fs::path old = fs::current_path();
  // The bare name and the drive-relative one resolve against the current folder, so it must be the
  // test folder before the names are used.
  fs::current_path(dir);
  for (const NameCase& c : nameCases) {
    SCOPED_TRACE(c.label);
    const fs::path target = fs::absolute(c.name(dir));
    const std::string path = Utf8(c.name(dir));
    SaveFileSafely(path, "first");
    EXPECT_EQ(Read(target), "first");
    // Much longer than the second text, so a write in place that does not cut the file would leave
    // a tail of x.
    Write(target, std::string(5000, 'x'));
    SaveFileSafely(path, "second, shorter");
    EXPECT_EQ(Read(target), "second, shorter");
    const std::vector<std::wstring> entries = Entries(target.parent_path());
    EXPECT_EQ(entries, std::vector<std::wstring>{target.filename().wstring()})
        << "a temporary file was left";
    // The next case must start without the file, to test creating as well as replacing.
    fs::remove(target);
  }
  fs::current_path(old);
}

TEST_F(SafeSave, ReplacingKeepsTheOldFilesAttributes) {
  const fs::path target = dir / L"code.bin";
  Write(target, "old");
  ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
  // The length is given because the bytes contain zeros; without it the string would end at the
  // first one and be empty.
  SaveFileSafely(Utf8(target), std::string("\0\x0F\0\0", 4));
  EXPECT_EQ(Read(target), std::string("\0\x0F\0\0", 4));
  EXPECT_NE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Entries(dir).size(), 1u);
}

struct FailureCase {
  const char* label;
  const wchar_t* target;  // inside the test folder
};

const FailureCase failureCases[] = {
    {"missing_folder", L"missing\\code.txt"},
    {"file_as_folder", L"plain\\code.txt"},
    {"folder_in_the_way", L"folder"},
    {"read_only_target", L"readonly.txt"},
};

// All targets fail in one prepared folder, and the contents are checked after the last, so damage
// by one failure cannot go unseen.
TEST_F(SafeSave, FailuresNameTheFileAndKeepWhatWasThere) {
  Write(dir / L"plain", "old");
  fs::create_directory(dir / L"folder");
  Write(dir / L"folder" / L"inside", "kept");
  Write(dir / L"readonly.txt", "read only");
  ASSERT_TRUE(::SetFileAttributesW((dir / L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  for (const FailureCase& c : failureCases) {
    SCOPED_TRACE(c.label);
    const std::string path = Utf8(dir / c.target);
    try {
      SaveFileSafely(path, "new");
      // Does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "saved to " << path;
    } catch (const Exception& e) {
      const std::string message = e.what();
      const std::string head = "Cannot write file " + path + ":\n";
      // rfind from position 0 matches only at the start, so this tests for a prefix.
      EXPECT_EQ(message.rfind(head, 0), 0u) << message;
      EXPECT_GT(message.size(), head.size() + 10) << "no reason given: " << message;
      EXPECT_EQ(message.back(), '.') << message;
      // Windows ends its system messages with a carriage return and line feed, which must not
      // reach the text.
      EXPECT_EQ(message.find('\r'), std::string::npos) << message;
      EXPECT_EQ(message.find("System error"), std::string::npos) << "no text for it: " << message;
    }
  }
  EXPECT_EQ(Read(dir / L"plain"), "old");
  EXPECT_EQ(Read(dir / L"folder" / L"inside"), "kept");
  EXPECT_EQ(Read(dir / L"readonly.txt"), "read only");
  // The three are plain, folder and readonly.txt; a fourth could also be the missing folder,
  // wrongly created.
  EXPECT_EQ(Entries(dir).size(), 3u) << "a temporary file was left behind";
}

TEST_F(SafeSave, ReadOnlyTargetSaysSo) {
  const fs::path target = dir / L"code.txt";
  Write(target, "old");
  ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    SaveFileSafely(Utf8(target), "new");
    ADD_FAILURE() << "saved over a read-only file";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot write file " + Utf8(target) + ":\nThe file is read-only.");
  }
}

}  // namespace
}  // namespace cdist
