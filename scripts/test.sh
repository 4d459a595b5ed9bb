#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh [extra cmake arguments]       BUILD_DIR and CTEST_ARGS as for setup.sh / ctest
# A test that hangs fails after CTEST_TIMEOUT seconds (default 900) instead of holding up the run.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tests and the benchmark back on: scripts/run.sh leaves them off in the same build folder.
scripts/setup.sh -DCD_BUILD_TESTS=ON -DCD_BUILD_BENCH=ON "$@"
export QT_QPA_PLATFORM=offscreen
# No test found is a failure, not a pass.
# shellcheck disable=SC2086
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" --no-tests=error \
  --timeout "${CTEST_TIMEOUT:-900}" ${CTEST_ARGS:-}
