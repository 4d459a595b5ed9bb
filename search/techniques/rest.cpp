// @brief The rest test: a node's children from the current one on, tested together as one node.
#include <utility>

#include "search/bits.h"
#include "search/treewalk.h"

namespace cdist {

// False means no leaf of the children from the current one on can be open; they are judged as one
// node with `rest` as its free positions.
bool TreeWalker::RestOpen(std::uint32_t depth, std::uint32_t prefix, std::uint32_t rest,
                          std::int32_t remaining) {
  const NodeShape shape{prefix, rest, remaining, BitCount(rest),
                        static_cast<std::int32_t>(shape_.d)};
  Reserve(depth + 1, sizes_[depth]);
  std::uint32_t* in = lists_[depth].data();
  work_ += source_[depth].size;
  const FilterResult f = kernel_->filter(in, source_[depth].size, shape, lists_[depth + 1].data());
  if (f.killer != NoKiller) {
    // Both places lie within the part just filtered, so the swap changes only its order, and a
    // later pass from the front meets this word first.
    std::swap(in[0], in[f.killer]);
    return false;
  }
  std::uint32_t excludable = 0;
  // With 6 free positions and 4 to take, 2 are left out, so fewer than 2 excludable ones end it
  // here.
  if (KillerTest::TightWordsKill(f, rest, shape.freeCount - remaining, excludable)) return false;
  const std::uint32_t dead = f.deadChildren & rest;
  LeftOutLimits limits;
  limits.maxWords = testWords_;
  // Reads the `f.kept` words the filter has just written to the next depth's list.
  return ExactTest(depth + 1, f.kept, shape, dead, excludable, limits).open;
}

}  // namespace cdist
