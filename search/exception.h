// @brief The program's one failure type: a message for the user and nothing else.
#pragma once

#include <stdexcept>
#include <string>

namespace cdist {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace cdist
