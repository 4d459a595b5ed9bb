// @brief The program's one failure type: a message for the user and nothing else.
#pragma once

#include <stdexcept>
#include <string>

namespace cdist {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  // A failure the system gave its reason for, such as "cannot write file x" for "Permission
  // denied". what() is the window's two-line form, "Cannot write file x:\nPermission denied.";
  // the command line says it on one line from the two parts.
  Exception(const std::string& failure, const std::string& reason)
      : std::runtime_error(WindowText(failure, reason)), failure_(failure), reason_(reason) {}

  // Both empty for a plain message.
  const std::string& Failure() const { return failure_; }
  const std::string& Reason() const { return reason_; }

 private:
  static std::string WindowText(const std::string& failure, const std::string& reason) {
    std::string text = failure;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    text.append(":\n").append(reason).append(".");
    return text;
  }

  std::string failure_;
  std::string reason_;
};

}  // namespace cdist
