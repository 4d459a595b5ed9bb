// @brief The two file formats of a saved code, and a save that never leaves a broken file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/codetable.h"

namespace cdist {

// Each line followed by CR LF; no header.
std::string TextListingBytes(const std::vector<std::string>& lines);
// Words 0..count-1 as 32-bit little-endian; no header, no count, no width.
std::string BinaryCodeBytes(const CodeTable& table);

// The bytes of a file made piece by piece while they are written, so that a code of millions of
// words never has its whole file in memory besides its words.
struct FileBytes {
  using Writer = std::function<bool(std::string_view)>;
  std::uint64_t size = 0;
  // Hands every byte in order to write, a bounded buffer at a time, and returns true; stops and
  // returns false as soon as write does. Each call starts again from the first byte.
  std::function<bool(const Writer& write)> produce;
};

// The same bytes as TextListingBytes(ListingLines(table)) and BinaryCodeBytes(table). The table
// must outlive them and keep its words while they are produced.
FileBytes TextListingFile(const CodeTable& table);
FileBytes BinaryCodeFile(const CodeTable& table);
// Bytes held whole.
FileBytes HeldBytes(std::string_view bytes);

// Writes to a temporary file beside the target and renames it over the target, so a failed save
// leaves the old file as it was. Where a rename would change what the name is (a link, a device,
// a file with other names) or would do more than a plain write may, it saves as the plain write
// would. Throws Exception naming the file and the system's reason.
void SaveFileSafely(const std::string& path, const FileBytes& bytes);
void SaveFileSafely(const std::string& path, std::string_view bytes);

}  // namespace cdist
