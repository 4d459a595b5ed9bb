// @brief The kernel of each instruction set, for kernels.cpp alone to hand out once it has
// checked that the CPU has the set.
#pragma once

#include "search/kernels.h"

namespace cdist {

const KernelOps& ScalarKernel();
const KernelOps& Avx2Kernel();    // x86 builds with CD_X86_KERNELS only
const KernelOps& Avx512Kernel();  // likewise; borrows the AVX2 exact test's search

// Of a node's list, the words that demand something, in order: their open positions, demands
// and grades (one byte each, zeros for 32 bytes past the last); -1 when one demands more than
// the leaves leave out or than it holds.
typedef std::int32_t (*LeftOutScan)(const std::uint32_t* in, std::uint32_t n,
                                    const NodeShape& node, std::uint32_t dead,
                                    std::uint32_t open, std::int32_t need,
                                    std::uint32_t* positions, std::uint32_t* wanted,
                                    std::uint32_t* grades);

// Keeps, in order, the maxWords words of the highest grades (of equal ones the earlier), of
// more than maxWords; returns how many that is.
typedef std::uint32_t (*LeftOutKeep)(std::uint32_t* positions, std::uint32_t* wanted,
                                     const std::uint32_t* grades, std::uint32_t count,
                                     std::uint32_t maxWords);

// The AVX2 exact test over the words that `scan` finds and `keep` cuts down.
LeftOutVerdict Avx2LeftOutOpenWith(LeftOutScan scan, LeftOutKeep keep, const std::uint32_t* in,
                                   std::uint32_t n,
                                   const NodeShape& node, std::uint32_t dead,
                                   std::uint32_t excludable, const LeftOutLimits& limits,
                                   std::uint32_t* scratch);

}  // namespace cdist
