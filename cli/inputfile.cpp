// @brief The bytes of a file named on the command line, or of standard input for "-".
#include "cli/inputfile.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "cli/inputfile_system.h"
#include "search/exception.h"

namespace cdist::cli {

std::string InputName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

void InputFailure(const std::string& path, const std::string& reason) {
  throw Exception(path == "-" ? "cannot read standard input" : "cannot read file " + path, reason);
}

std::string ReadInputBytes(const std::string& path, CodeFileForm form, const ProgressPoll* poll) {
  const std::string name = InputName(path);
  const std::function<void()> pump = [poll] {
    if (!ProgressDue(poll)) return;
    if (poll->pumpMessages) poll->pumpMessages();
    poll->pending->store(0, std::memory_order_relaxed);
  };
  InputFile file(path);
  // A regular file too large is refused before a byte of it is read.
  CheckCodeFileSize(file.SizeHint(), name, form, false);
  std::string bytes;
  bytes.reserve(file.SizeHint() + 1);  // the read that finds the end needs room
  std::vector<char> chunk(std::size_t{1} << 20);
  bool control = false;
  for (;;) {
    pump();
    const std::size_t got = file.Read(chunk.data(), chunk.size(), pump);
    if (got == 0) break;
    if (form == CodeFileForm::Detect && !control)
      control = HasControlBytes(std::string_view(chunk.data(), got));
    CheckCodeFileSize(bytes.size() + got, name, form, control);
    bytes.append(chunk.data(), got);
  }
  pump();  // a stop while the last bytes came
  return bytes;
}

}  // namespace cdist::cli
