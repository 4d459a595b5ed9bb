/*
 * Checks the bytes of the text listing and of the binary code file, and the saving of such bytes
 * to disk. Each test gets its own folder under /tmp and a small code of width 8, and the folder
 * goes away afterwards. The bytes held in memory are pinned to literals first; the streamed bytes
 * are then compared with the held ones, so the later tests lean on the first. The saving tests
 * read the target back and count the folder's entries, which reveals a forgotten temporary file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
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
    // A writable array, since mkdtemp puts the folder's real name over the six X in place.
    char pattern[] = "/tmp/codefile-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    table->width = 8;
    table->count = 3;
    // words[0] is not set here; the expected listing counts on a new table holding 0 there.
    table->words[1] = 15;
    table->words[2] = 51;
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Counts the folder's direct entries only: a subfolder is one, whatever it contains.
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
  // Three lines of 24 bytes: 3 for the padded decimal, 3 for $ and two hex digits, 10 for the
  // binary field, 6 for the two separators and 2 for CR LF.
  EXPECT_EQ(text.size(), 72u);
  // The length 12 is given because the literal holds zero bytes. Each word takes four bytes, the
  // lowest first.
  EXPECT_EQ(BinaryCodeBytes(*table), std::string("\0\0\0\0\x0F\0\0\0\x33\0\0\0", 12));

  table->width = 32;
  table->count = 1;
  // Only bit 31 is set, so the 0x80 must come out in the last of the four bytes.
  table->words[0] = 2147483648u;
  EXPECT_EQ(BinaryCodeBytes(*table), std::string("\0\0\0\x80", 4));

  table->count = 0;
  EXPECT_EQ(TextListingBytes(ListingLines(*table)), "");
  EXPECT_EQ(BinaryCodeBytes(*table), "");
}

// Every byte a stream hands over, checked against the size it announced.
std::string Collect(const FileBytes& bytes) {
  std::string all;
  std::size_t pieces = 0;
  // Accepts each piece, so the stream has to run to its end and report success.
  EXPECT_TRUE(bytes.produce([&](std::string_view piece) {
    EXPECT_FALSE(piece.empty());
    all += piece;
    ++pieces;
    return true;
  }));
  EXPECT_EQ(all.size(), bytes.size);
  return all;
}

TEST_F(CodeFile, StreamedFilesAreTheHeldOnesAtEveryWidth) {
  // 40000 words of 32 bits take more than one buffer; a word wider than the width is written
  // whole, as the window lists it.
  auto big = std::make_unique<CodeTable>();
  SetCodeTableCapacity(*big, 40000);
  std::mt19937 random(7);
  for (std::uint32_t width : {1u, 2u, 7u, 8u, 9u, 16u, 31u, 32u}) {
    big->count = 0;
    big->width = width;
    const std::uint32_t count = width == 32 ? 40000 : 300;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t word = static_cast<std::uint32_t>(random());
      // Width 32 is kept out of the mask because shifting a 32-bit value by 32 is undefined.
      AppendCodeWord(*big, width == 32 ? word : word & ((1u << width) - 1));
    }
    // One past the largest word of the width: at width 8 this is 256, with nine binary digits. At
    // 32 bits no wider word exists, so the largest one stands in.
    big->words[0] = width == 32 ? 0xFFFFFFFFu : 1u << width;
    big->words[count - 1] = 0;
    EXPECT_EQ(Collect(TextListingFile(*big)), TextListingBytes(ListingLines(*big))) << width;
    EXPECT_EQ(Collect(BinaryCodeFile(*big)), BinaryCodeBytes(*big)) << width;
  }
  table->count = 0;
  EXPECT_EQ(Collect(TextListingFile(*table)), "");
  EXPECT_EQ(Collect(BinaryCodeFile(*table)), "");
}

TEST_F(CodeFile, AStreamStopsAtTheFirstRefusedWriteAndStartsOverWhenAskedAgain) {
  auto big = std::make_unique<CodeTable>();
  SetCodeTableCapacity(*big, 300000);
  big->width = 24;
  for (std::uint32_t i = 0; i < 300000; ++i) AppendCodeWord(*big, i * 167u & 0xFFFFFFu);
  for (const FileBytes& bytes : {TextListingFile(*big), BinaryCodeFile(*big)}) {
    int calls = 0;
    // The first piece is accepted and the second refused. Exactly two calls show that the code
    // fills more than one piece and that nothing is offered after the refusal.
    EXPECT_FALSE(bytes.produce([&calls](std::string_view) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    const fs::path target = dir / "big";
    // The same FileBytes is used again after its broken-off run, for the save and once more by
    // Collect; each run must begin at the first byte.
    SaveFileSafely(target, bytes);
    EXPECT_EQ(Read(target), Collect(bytes));
  }
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(CodeFile, SaveReplacesALongerFileWholeAndLeavesNoTemporaryFile) {
  const fs::path target = dir / "code.bin";
  // Far longer than the 12 bytes that replace it, so a file overwritten without being cut would
  // keep a tail of x.
  Write(target, std::string(1000, 'x'));
  ::chmod(target.c_str(), 0640);
  SaveFileSafely(target, BinaryCodeBytes(*table));
  EXPECT_EQ(Read(target), BinaryCodeBytes(*table));
  // The replaced file's mode 0640 must survive the save.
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
      // The message has to exceed the path by more than 20 characters, so a bare file name does
      // not pass.
      EXPECT_GT(message.size(), target.string().size() + 20) << "no reason given: " << message;
    }
  }
  EXPECT_EQ(Read(dir / "plain"), "old");
  EXPECT_EQ(Read(dir / "folder" / "inside"), "kept");
  // The two entries are plain and folder, both made above.
  EXPECT_EQ(Entries(), 2u) << "a temporary file was left behind";
}

}  // namespace
}  // namespace cdist
