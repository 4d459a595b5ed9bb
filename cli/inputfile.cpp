// @brief The bytes of a file named on the command line, or of standard input for "-".
#include "cli/inputfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "search/exception.h"

namespace cdist::cli {

namespace {

std::string SystemReason(int error) {
  return error != 0 ? std::strerror(error) : "it cannot be read";
}

}  // namespace

std::string InputName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

std::string ReadInputBytes(const std::string& path) {
  std::string bytes;
  if (path == "-") {
    char buffer[1 << 16];
    errno = 0;
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
      bytes.append(buffer, got);
    }
    if (std::ferror(stdin)) throw Exception("cannot read standard input", SystemReason(errno));
    return bytes;
  }
  errno = 0;
  // Through a path, a UTF-8 name reaches Windows' wide file functions.
  std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                     std::ios::binary);
  if (!file) throw Exception("cannot read file " + path, SystemReason(errno));
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) throw Exception("cannot read file " + path, SystemReason(errno));
  return bytes;
}

}  // namespace cdist::cli
