// @brief A stretch of code compiled for one instruction set, the same with GCC and Clang:
//   CD_TARGET_BEGIN("avx2,popcnt") ... CD_TARGET_END
// Every function defined between the two may use those instructions; the file's kernels.cpp
// check decides whether any of them runs.
#pragma once

#define CD_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define CD_TARGET_BEGIN(features) \
  CD_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define CD_TARGET_END CD_PRAGMA(clang attribute pop)
#else
#define CD_TARGET_BEGIN(features) CD_PRAGMA(GCC push_options) CD_PRAGMA(GCC target(features))
#define CD_TARGET_END CD_PRAGMA(GCC pop_options)
#endif
