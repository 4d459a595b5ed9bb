// @brief The code in the forms other programs read: plain numbers, a C header, JSON and CSV.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/codetable.h"

namespace cdist {

// One decimal word a line, each ended by LF: what the numbers reader reads back.
std::string NumbersBytes(const CodeTable& table);

// A header for C99 and later: <stdint.h>, NAME_BITS, NAME_DISTANCE (only when known) and
// NAME_COUNT with NAME in capitals, and the words as `static const uint32_t name[]` in
// hexadecimal with the listing's digits, eight a line. name must be a C identifier (IsCIdentifier).
std::string CHeaderBytes(const CodeTable& table, std::optional<std::uint32_t> distance,
                         const std::string& name);

// {"bits": N, "distance": D, "count": K, "words": [...]} on one line, ended by LF; the distance
// is null when it is not known.
std::string JsonBytes(const CodeTable& table, std::optional<std::uint32_t> distance);

// The header index,decimal,hex,binary, then one row per word, each line ended by LF: the index
// from 0, the word in decimal, as 0x with the listing's hexadecimal digits, and as 0b with
// exactly N binary digits.
std::string CsvBytes(const CodeTable& table);
inline constexpr std::string_view CsvHeader = "index,decimal,hex,binary";

// A letter or _, then letters, digits or _, at most 63 characters (what every C compiler tells
// apart), and none of C's own keywords.
bool IsCIdentifier(std::string_view name);

}  // namespace cdist
