#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh -DCD_BUILD_TESTS=OFF -DCD_BUILD_BENCH=OFF >&2
exec "${BUILD_DIR:-build}/ui/codedistance" "$@"
