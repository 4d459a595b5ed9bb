/*
 * Turns a small code table into its text and binary bytes and saves bytes to disk, checking both
 * the exact contents and what is left in the folder. The tests share a fixture that gives each of
 * them a fresh folder under /tmp and a table of three 8-bit words. Successful and failed saves
 * both end by counting the folder's entries, so a leftover temporary file shows up as one too
 * many.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "codeops/codefile.h"
#include "codeops/listing.h"
#include "search/exception.h"

namespace cdist {
namespace {

namespace fs = std::filesystem;

class CodeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
    // writable array and not a pointer to a literal.
    char pattern[] = "/tmp/codefile-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    // Word 0 is left as the new table has it; the expected listing needs it to be 0.
    table->width = 8;
    table->count = 3;
    table->words[1] = 15;
    table->words[2] = 51;
  }
  void TearDown() override { fs::remove_all(dir); }

  // A file that cannot be opened reads as an empty string, not as an error.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const fs::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are written before
    // the test goes on.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }

  fs::path dir;
  std::unique_ptr<CodeTable> table = std::make_unique<CodeTable>();
};

TEST_F(CodeFile, BothFormatsOfTheEightBitExample) {
  const std::string text = TextListingBytes(ListingLines(*table));
  EXPECT_EQ(text,
            "  0 = $00 = 0b00000000\r\n 15 = $0F = 0b00001111\r\n 51 = $33 = 0b00110011\r\n");
  EXPECT_EQ(text.size(), 72u);
  // Each word takes four bytes, lowest first. The length 12 is given because the literal holds
  // zero bytes, at which a plain C string would end.
  EXPECT_EQ(BinaryCodeBytes(*table), std::string("\0\0\0\0\x0F\0\0\0\x33\0\0\0", 12));

  table->width = 32;
  table->count = 1;
  table->words[0] = 2147483648u;
  EXPECT_EQ(BinaryCodeBytes(*table), std::string("\0\0\0\x80", 4));

  table->count = 0;
  EXPECT_EQ(TextListingBytes(ListingLines(*table)), "");
  EXPECT_EQ(BinaryCodeBytes(*table), "");
}

TEST_F(CodeFile, SaveReplacesALongerFileWholeAndLeavesNoTemporaryFile) {
  const fs::path target = dir / "code.bin";
  // The old file is longer than the new 12 bytes, so writing over it without cutting it would
  // leave 988 bytes of x behind.
  Write(target, std::string(1000, 'x'));
  ::chmod(target.c_str(), 0640);
  SaveFileSafely(target, BinaryCodeBytes(*table));
  EXPECT_EQ(Read(target), BinaryCodeBytes(*table));
  // The mode 0640 set above has to survive the replacement.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  SaveFileSafely(dir / "empty.txt", "");
  EXPECT_EQ(fs::file_size(dir / "empty.txt"), 0u);
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(CodeFile, FailedSavesNameTheFileAndKeepWhatWasThere) {
  Write(dir / "plain", "old");
  fs::create_directory(dir / "folder");
  Write(dir / "folder" / "inside", "kept");
  const fs::path targets[] = {
      dir / "missing" / "code.txt",  // folder does not exist
      dir / "plain" / "code.txt",    // "folder" is a regular file
      dir / "folder",                // a folder in the way of the file
  };
  for (const fs::path& target : targets) {
    try {
      SaveFileSafely(target, "new");
      ADD_FAILURE() << "saved to " << target;
    } catch (const Exception& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(target.string()), std::string::npos) << message;
      // The message must be over 20 characters longer than the path, so naming the file without a
      // reason does not pass.
      EXPECT_GT(message.size(), target.string().size() + 20) << "no reason given: " << message;
    }
  }
  EXPECT_EQ(Read(dir / "plain"), "old");
  EXPECT_EQ(Read(dir / "folder" / "inside"), "kept");
  // The two entries are plain and folder.
  EXPECT_EQ(Entries(), 2u) << "a temporary file was left behind";
}

}  // namespace
}  // namespace cdist
