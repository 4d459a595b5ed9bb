// @brief Available memory on Linux: the kernel's estimate, within the control group's limit and
// the address-space limit.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "codeops/availablememory.h"

namespace cdist {

namespace {

// "MemAvailable:   123456 kB" from /proc/meminfo.
std::uint64_t MemAvailable() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t kilobytes = 0;
  std::string unit;
  while (in >> key >> kilobytes >> unit) {
    if (key == "MemAvailable:") return kilobytes * 1024;
  }
  return 0;
}

// What the control group (version 2) still lets the process take; 0 without a limit.
std::uint64_t GroupRoom() {
  std::ifstream maxFile("/sys/fs/cgroup/memory.max");
  std::ifstream currentFile("/sys/fs/cgroup/memory.current");
  std::string max;
  std::uint64_t current = 0;
  if (!(maxFile >> max) || max == "max" || !(currentFile >> current)) return 0;
  std::uint64_t limit = 0;
  if (!(std::istringstream(max) >> limit)) return 0;
  return limit > current ? limit - current : 1;
}

// What the address-space limit (ulimit -v) still leaves; 0 without a limit.
std::uint64_t AddressRoom() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  if (!(statm >> pages)) return 0;
  const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  return limit.rlim_cur > used ? limit.rlim_cur - used : 1;
}

}  // namespace

std::uint64_t AvailableMemory() {
  std::uint64_t least = 0;
  for (const std::uint64_t room : {MemAvailable(), GroupRoom(), AddressRoom()}) {
    if (room != 0 && (least == 0 || room < least)) least = room;
  }
  return least;
}

}  // namespace cdist
