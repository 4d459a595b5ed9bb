#!/usr/bin/env bash
# Installs what the build needs (when run as root), then configures and builds.
#   scripts/setup.sh [PRESET] [extra cmake arguments]
# PRESET is one of CMakePresets.json's (default release); BUILD_DIR picks another build folder
# than the preset's, BUILD_TYPE another build type.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=release
if (($#)) && [[ $1 != -* ]]; then
  preset=$1
  shift
fi

# desktop-file-utils and appstream validate the installed files; dpkg-dev and file let
# cpack -G DEB find the package's dependencies; the Python module takes pybind11 and numpy,
# and its tests pytest.
packages=(cmake ninja-build g++ pkg-config libgtest-dev qt6-base-dev libgl-dev fonts-liberation
          desktop-file-utils appstream dpkg-dev file python3-dev python3-pybind11 python3-numpy
          python3-pytest)

# shellcheck source=scripts/packages.sh
source scripts/packages.sh
install_missing "${packages[@]}"

where=()
[[ -n ${BUILD_DIR:-} ]] && where=(-B "$BUILD_DIR")
[[ -n ${BUILD_TYPE:-} ]] && set -- -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@"
cmake --preset "$preset" "${where[@]}" "$@"
if [[ -n ${BUILD_DIR:-} ]]; then
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
else
  cmake --build --preset "$preset" --parallel "$(nproc)"
fi
