// @brief The two file formats of a saved code, and a save that never leaves a broken file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "search/codetable.h"

namespace cdist {

// Each line followed by CR LF; no header.
std::string TextListingBytes(const std::vector<std::string>& lines);
// Words 0..count-1 as 32-bit little-endian; no header, no count, no width.
std::string BinaryCodeBytes(const CodeTable& table);

// Writes to a temporary file beside the target and renames it over the target, so a failed save
// leaves the old file as it was. Where a rename would change what the name is (a link, a device,
// a file with other names) or would do more than a plain write may, it saves as the plain write
// would. Throws Exception naming the file and the system's reason.
void SaveFileSafely(const std::string& path, std::string_view bytes);

}  // namespace cdist
