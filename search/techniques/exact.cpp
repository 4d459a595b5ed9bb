// @brief The exact test of a node and of its children, and the run of the test that the rest
// test and the bounded search share.
#include "search/treewalk.h"

namespace cdist {

LeftOutVerdict TreeWalker::ExactTestOfChild(const Child& c, const NodeShape& shape,
                                            std::uint32_t size, std::uint32_t dead,
                                            std::uint32_t excludable) {
  // With more words than it reads, the test keeps those that demand the most: "closed" is
  // still exact, and it mostly is. What it learns of the children spares them their own
  // filter where it rules them out.
  LeftOutLimits limits;
  limits.maxWords = testWords_;
  limits.children = tuning_.childrenTest;
  return ExactTest(c.depth + 1, size, shape, dead, excludable, limits);
}

LeftOutVerdict TreeWalker::ExactTest(std::uint32_t depth, std::uint32_t size,
                                     const NodeShape& shape, std::uint32_t dead,
                                     std::uint32_t excludable, const LeftOutLimits& limits) {
  // What it held is not needed again.
  scratch_.Reserve(LeftOutScratch(size), 0);
  const LeftOutVerdict verdict = kernel_->leftOutOpen(lists_[depth].data(), size, shape, dead,
                                                      excludable, limits, scratch_.data());
  work_ += tuning_.scanWork * size + tuning_.stepWork * verdict.steps;
  return verdict;
}

}  // namespace cdist
