// @brief Reading a code from the bytes of a file: the text listing, the binary file or a plain
// list of numbers, found from the content unless the caller names the form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/codetable.h"
#include "search/progress.h"

namespace cdist {

enum class CodeFileForm { Detect, Text, Binary, Numbers, Csv };

// The largest files of LargestCodeCapacity words: the binary file, and the widest text form, the
// CSV file of N = 32 with CR LF line ends (its rows an 8-digit index, 10 decimal digits, 0x and
// 8 hexadecimal digits, 0b and 32 binary digits, three commas: 67 bytes, and its header less
// than one more a word). A listing's widest line is 61 bytes; a list of numbers is left room
// for blanks and comments.
inline constexpr std::uint64_t LargestBinaryCodeBytes = 4ull * LargestCodeCapacity;
inline constexpr std::uint64_t LargestTextCodeBytes = 68ull * LargestCodeCapacity;

// Whether the bytes hold a control character other than tab, CR and LF: detection then takes
// them for a binary file.
bool HasControlBytes(std::string_view bytes);

// Throws Exception "NAME: more than B bytes, ..." when `size` bytes are more than the largest
// file of the form holds: of a binary file for Binary, and for Detect when hasControlBytes;
// else of the text forms. A reader can so refuse a file before it has read all of it.
void CheckCodeFileSize(std::uint64_t size, const std::string& name, CodeFileForm form,
                       bool hasControlBytes);

struct ReadCodeResult {
  std::vector<std::uint32_t> words;  // in file order
  std::uint32_t width = 0;           // 1 to 32
  CodeFileForm form = CodeFileForm::Detect;
};

// Detect: bytes with a control character other than tab, CR and LF are a binary file; otherwise
// a first line (blank lines aside) whose content before any # comment holds " = $" is a
// listing, one that is the CSV header (codeops/csvcode.h) a CSV file, anything else a list of
// numbers. The text forms pass over a leading UTF-8 byte-order mark, and the listing and the
// list of numbers over blank lines and # comments; UTF-16 text is refused as such. bits (0: not
// given) is the width; without it a listing has the width of its binary column and a list of
// numbers the smallest that holds its largest word, while a binary file cannot be read. Empty
// bytes are the empty code in any form, of width bits or 1. Throws Exception "NAME:LINE: what
// is wrong" (for a binary file "NAME: byte OFFSET: ...") on the first fault: a bad line (quoted
// with its control bytes escaped), a word wider than the width, a listing whose fields
// disagree, a length not a multiple of 4, more bytes than CheckCodeFileSize allows. Polls
// `poll` as it goes, whose pump may throw to stop it.
ReadCodeResult ReadCode(std::string_view bytes, const std::string& name, CodeFileForm form,
                        std::uint32_t bits, const ProgressPoll* poll = nullptr);

}  // namespace cdist
