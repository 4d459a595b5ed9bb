#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test of a preset.
#   scripts/test.sh [PRESET] [extra cmake arguments]    PRESET, BUILD_DIR, BUILD_TYPE as for
#                                                       setup.sh; CTEST_ARGS go to ctest
# A test that hangs fails after CTEST_TIMEOUT seconds (the preset's 900 unless set) instead of
# holding up the run.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=release
if (($#)) && [[ $1 != -* ]]; then
  preset=$1
  shift
fi
# The preset turns the tests and the benchmark back on: scripts/run.sh leaves them off in the
# same build folder.
scripts/setup.sh "$preset" "$@"
args=(--preset "$preset" -j "$(nproc)")
[[ -n ${BUILD_DIR:-} ]] && args+=(--test-dir "$BUILD_DIR")
[[ -n ${CTEST_TIMEOUT:-} ]] && args+=(--timeout "$CTEST_TIMEOUT")
# shellcheck disable=SC2086
ctest "${args[@]}" ${CTEST_ARGS:-}
