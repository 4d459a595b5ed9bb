// @brief Reading back the CSV form of a code (codeops/exports.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "codeops/codereader.h"

namespace cdist {

// Whether the first line that is not blank (after a UTF-8 byte order mark) is the CSV header.
bool LooksLikeCsv(std::string_view bytes);

// The header, then one row a word: index, decimal, hex (0x, $ or bare digits) and binary (0b or
// bare digits), which must agree; each field may be blank-padded or in double quotes, as
// spreadsheets write them, and lines may end in CR LF. Without bits the width is that of the
// binary column, which every row shares. Throws Exception "NAME:LINE: what is wrong".
ReadCodeResult ReadCsvCode(std::string_view bytes, const std::string& name, std::uint32_t bits);

}  // namespace cdist
