#!/usr/bin/env bash
# Installs what the build needs (when run as root), then configures and builds.
#   scripts/setup.sh [extra cmake arguments]      BUILD_DIR picks the build folder (default build)
set -euo pipefail
cd "$(dirname "$0")/.."

# desktop-file-utils and appstream validate the installed files; dpkg-dev and file let
# cpack -G DEB find the package's dependencies.
packages=(cmake ninja-build g++ pkg-config libgtest-dev qt6-base-dev libgl-dev fonts-liberation
          desktop-file-utils appstream dpkg-dev file)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" "$@"
cmake --build "$build" --parallel "$(nproc)"
