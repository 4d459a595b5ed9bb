// @brief An input file or standard input as each system opens and reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace cdist::cli {

// Throws Exception "cannot read file NAME" (for "-" "cannot read standard input") with the
// reason.
[[noreturn]] void InputFailure(const std::string& path, const std::string& reason);

class InputFile {
 public:
  // "-" is standard input. A folder is refused with the reason "Is a directory".
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // A regular file's size when opened, else 0: where it may change, only a hint.
  std::uint64_t SizeHint() const { return size_; }

  // Up to `size` bytes; 0 at the end. While it waits for bytes that have not come yet it calls
  // `poll` now and then, which may throw.
  std::size_t Read(char* buffer, std::size_t size, const std::function<void()>& poll);

 private:
  std::string path_;
  int fd_ = -1;
  bool owned_ = false;
  bool regular_ = false;
  std::uint64_t size_ = 0;
  struct Waiter;  // Windows: the thread that waits on a pipe or the console
  std::shared_ptr<Waiter> waiter_;
};

}  // namespace cdist::cli
