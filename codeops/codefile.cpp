// @brief The two file formats of a saved code.
#include "codeops/codefile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "codeops/listing.h"

namespace cdist {

namespace {

// Large enough that the writes cost little beside the formatting, small beside any code.
constexpr std::size_t BufferBytes = 1u << 20;

// Fills one listing line into a template, digit by digit: snprintf and a string per word cost
// several times more than the write.
class ListingLineMaker {
 public:
  explicit ListingLineMaker(std::uint32_t n)
      : n_(n), decimal_(DecimalFieldWidth(n)), hex_(HexFieldWidth(n)) {
    line_ = ListingLine(0, n) + "\r\n";
  }

  // The words this template holds: those of n bits. Wider ones are written whole, as
  // ListingLine writes them, and never appear where the width is that of the code.
  bool Fits(std::uint32_t word) const { return n_ >= 1 && (n_ >= 32 || (word >> n_) == 0); }
  std::size_t Size() const { return line_.size(); }

  // Size() bytes at out.
  void Make(std::uint32_t word, char* out) const {
    std::memcpy(out, line_.data(), line_.size());
    char* decimal = out + decimal_;
    std::uint32_t rest = word;
    do {
      *--decimal = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    char* hex = out + decimal_ + 4 + hex_;
    for (std::uint32_t i = 0; i < hex_; ++i) *--hex = "0123456789ABCDEF"[(word >> (4 * i)) & 15u];
    char* binary = out + decimal_ + 4 + hex_ + 5 + n_;
    for (std::uint32_t i = 0; i < n_; ++i) *--binary = static_cast<char>('0' + ((word >> i) & 1u));
  }

 private:
  std::uint32_t n_, decimal_, hex_;
  std::string line_;
};

// Room for the longest line (a 32-bit word wider than the width) and for a whole small file.
std::size_t BufferFor(std::uint64_t fileSize) {
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(fileSize, 64, BufferBytes));
}

}  // namespace

// The last line gets its CR LF too, and an empty list gives no bytes.
std::string TextListingBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

std::string BinaryCodeBytes(const CodeTable& table) {
  std::string bytes;
  bytes.reserve(4u * table.count);
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const std::uint32_t word = table.words[i];
    // Shifting puts the low byte first whatever the machine's own byte order: 258 becomes the
    // bytes 2, 1, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(word >> shift));
  }
  return bytes;
}

FileBytes TextListingFile(const CodeTable& table) {
  const auto maker = std::make_shared<const ListingLineMaker>(table.width);
  const std::uint32_t* words = table.words;
  const std::uint32_t count = table.count;
  FileBytes file;
  for (std::uint32_t i = 0; i < count; ++i) {
    file.size += maker->Fits(words[i]) ? maker->Size() : ListingLine(words[i], table.width).size() + 2;
  }
  const std::uint32_t width = table.width;
  // Taken now, so that a system short of memory refuses it before any file is touched.
  const auto held = std::make_shared<std::string>(BufferFor(file.size), '\0');
  file.produce = [maker, words, count, width, held](const FileBytes::Writer& write) {
    std::string& buffer = *held;
    std::size_t used = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string wide;
      const std::uint32_t word = words[i];
      const bool fits = maker->Fits(word);
      if (!fits) wide = ListingLine(word, width) + "\r\n";
      const std::size_t size = fits ? maker->Size() : wide.size();
      if (buffer.size() - used < size) {
        if (!write(std::string_view(buffer.data(), used))) return false;
        used = 0;
      }
      if (fits) {
        maker->Make(word, buffer.data() + used);
      } else {
        std::memcpy(buffer.data() + used, wide.data(), size);
      }
      used += size;
    }
    return used == 0 || write(std::string_view(buffer.data(), used));
  };
  return file;
}

FileBytes BinaryCodeFile(const CodeTable& table) {
  const std::uint32_t* words = table.words;
  const std::uint32_t count = table.count;
  FileBytes file;
  file.size = 4ull * count;
  const auto held = std::make_shared<std::string>(BufferFor(file.size), '\0');
  file.produce = [words, count, held](const FileBytes::Writer& write) {
    std::string& buffer = *held;
    const std::size_t perBuffer = buffer.size() / 4;
    for (std::uint32_t first = 0; first < count;) {
      const std::uint32_t last =
          std::min<std::uint64_t>(count, std::uint64_t{first} + perBuffer);
      char* out = buffer.data();
      for (std::uint32_t i = first; i < last; ++i) {
        const std::uint32_t word = words[i];
        for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<char>(word >> shift);
      }
      if (!write(std::string_view(buffer.data(), static_cast<std::size_t>(out - buffer.data()))))
        return false;
      first = last;
    }
    return true;
  };
  return file;
}

FileBytes HeldBytes(std::string_view bytes) {
  FileBytes file;
  file.size = bytes.size();
  file.produce = [bytes](const FileBytes::Writer& write) {
    return bytes.empty() || write(bytes);
  };
  return file;
}

void SaveFileSafely(const std::string& path, std::string_view bytes) {
  SaveFileSafely(path, HeldBytes(bytes));
}

}  // namespace cdist
