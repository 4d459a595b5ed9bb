#!/usr/bin/env bash
# Builds the Debian packages of a build folder and checks each with lintian: no error, and no
# warning but those its overrides file names, each with its reason in a comment above it.
#   scripts/check-package.sh            BUILD_DIR as for setup.sh (default build)
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/packages.sh
source scripts/packages.sh
install_missing lintian

build=${BUILD_DIR:-build}
[[ -f $build/CPackConfig.cmake ]] || BUILD_DIR=$build scripts/setup.sh
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
shopt -s nullglob
debs=("$build"/*.deb)
((${#debs[@]})) || { echo "FAIL: cpack made no package in $build" >&2; exit 1; }

status=0
for deb in "${debs[@]}"; do
  # An override without a reason hides a warning nobody has explained: each block of
  # overrides, up to a blank line, has a comment above it.
  while read -r override; do
    [[ -n $override ]] || continue
    dpkg-deb --fsys-tarfile "$deb" | tar -xO "$override" |
      awk -v file="$override" '
        /^#/ { reason = 1; next }
        /^[[:space:]]*$/ { reason = 0; next }
        !reason { print "FAIL: " file ": no reason above: " $0; bad = 1 }
        END { exit bad }' >&2 || status=1
  done < <(dpkg-deb -c "$deb" | awk '{print $NF}' | grep '^\./usr/share/lintian/overrides/.' || true)
  echo "== lintian $(basename "$deb")"
  lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
    status=1
done
exit $status
