// @brief Reading a code from the bytes of a file: the text listing, the binary file or a plain
// list of numbers, found from the content unless the caller names the form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cdist {

enum class CodeFileForm { Detect, Text, Binary, Numbers, Csv };

struct ReadCodeResult {
  std::vector<std::uint32_t> words;  // in file order
  std::uint32_t width = 0;           // 1 to 32
  CodeFileForm form = CodeFileForm::Detect;
};

// Detect: bytes with a control character other than tab, CR and LF are a binary file; otherwise
// a first line (blanks and # comments aside) holding " = $" is a listing, one that is the CSV
// header (codeops/csvcode.h) a CSV file, anything else a list of numbers. bits (0: not given)
// is the width; without it a listing has the width of its binary column and a list of numbers
// the smallest that holds its largest word, while a binary file cannot be read. Empty bytes are the
// empty code in any form, of width bits or 1. Throws Exception "NAME:LINE: what is wrong" (for a
// binary file "NAME: byte OFFSET: ...") on the first fault: a bad line, a word wider than the
// width, a length not a multiple of 4.
ReadCodeResult ReadCode(std::string_view bytes, const std::string& name, CodeFileForm form,
                        std::uint32_t bits);

}  // namespace cdist
