#!/usr/bin/env bash
# Installs what the build needs (when run as root), then configures and builds.
#   scripts/setup.sh [extra cmake arguments]      BUILD_DIR picks the build folder (default build)
set -euo pipefail
cd "$(dirname "$0")/.."

# desktop-file-utils and appstream validate the installed files; dpkg-dev and file let
# cpack -G DEB find the package's dependencies.
packages=(cmake ninja-build g++ pkg-config libgtest-dev qt6-base-dev libgl-dev fonts-liberation
          desktop-file-utils appstream dpkg-dev file)

# shellcheck source=scripts/packages.sh
source scripts/packages.sh
install_missing "${packages[@]}"

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" "$@"
cmake --build "$build" --parallel "$(nproc)"
