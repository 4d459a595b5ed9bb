// @brief How many candidates the next slice of a pass takes, from the time the last ones took.
#pragma once

#include <algorithm>
#include <cstdint>

namespace cdist {

// Slices of this length keep the polls far more often than once a second, and each walks its
// first and last paths again (about 3% more work than one walk).
inline constexpr std::int64_t SliceTargetNs = 2'000'000;
// Where a slice's own cost is most of its time, slices grow up to this length.
inline constexpr std::int64_t LongestSliceNs = 8'000'000;
inline constexpr std::uint64_t FirstSlice = 256;
inline constexpr std::uint64_t SmallestSlice = 64;

// Sizes the slices so that each takes about the target time, and smaller where many
// candidates survive: there the snapshots of the parallel pass fall behind the code, and the
// survivors pile up for the calling thread. Every slice costs the same besides its candidates
// (its first and last paths); where that is most of its time (a slow machine, qemu, a thread
// that shares its core), halving a slice hardly shortens it, and halving on would only make
// that cost the whole of the pass. The sizer notices and goes back to longer slices. A fixed
// size when the caller asks for one.
class SliceSizer {
 public:
  explicit SliceSizer(std::uint64_t fixed, std::int64_t targetNs = SliceTargetNs,
                      std::uint32_t manySurvivors = 256)
      : fixed_(fixed),
        size_(fixed != 0 ? fixed : FirstSlice),
        targetNs_(targetNs),
        manySurvivors_(manySurvivors) {}

  std::uint64_t Next() const { return size_; }
  std::int64_t TargetNs() const { return targetNs_; }

  // A slice of `candidates` took `ns` and kept `survivors`. Slices of an older size that end
  // late count only for their survivors.
  void Took(std::uint64_t candidates, std::int64_t ns, std::uint32_t survivors = 0) {
    if (fixed_ != 0) return;
    if (survivors > manySurvivors_) {
      size_ = std::max(floor_, std::min(size_, candidates) / 2);
      return;
    }
    if (candidates < size_) return;
    if (size_ == halvedFrom_ / 2 && 4 * ns > 3 * halvedNs_) {
      // Half the slice took nearly as long: longer slices spread what each one costs.
      size_ = floor_ = halvedFrom_;
      halvedFrom_ = 0;
      targetNs_ = std::clamp(4 * ns, targetNs_, LongestSliceNs);
      return;
    }
    if (ns < targetNs_ / 2) {
      size_ *= 2;
    } else if (ns > targetNs_ * 2 && size_ > floor_) {
      halvedFrom_ = size_;
      halvedNs_ = ns;
      size_ = std::max(floor_, size_ / 2);
    }
  }

 private:
  std::uint64_t fixed_;
  std::uint64_t size_;
  std::int64_t targetNs_;
  std::uint32_t manySurvivors_;
  std::uint64_t floor_ = SmallestSlice;
  // The last halving: from what size, after a slice of it took how long.
  std::uint64_t halvedFrom_ = 0;
  std::int64_t halvedNs_ = 0;
};

}  // namespace cdist
