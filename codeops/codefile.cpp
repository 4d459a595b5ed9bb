// @brief The two file formats of a saved code.
#include "codeops/codefile.h"

namespace cdist {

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

}  // namespace cdist
