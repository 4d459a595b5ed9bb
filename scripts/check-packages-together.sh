#!/usr/bin/env bash
# Makes the Debian packages of a build (cpack), installs the four together with dpkg, uses them
# as their users would (the command line, Python, a C program with pkg-config, a C++ one with
# find_package) and removes them again. As root, on a machine they may be installed on (CI's).
#   scripts/check-packages-together.sh [BUILD_DIR]          default build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[[ $(id -u) -eq 0 ]] || { echo "check-packages.sh installs packages: run it as root" >&2; exit 1; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
names=(codedistance libcodedistance1 libcodedistance-dev python3-codedistance)
debs=()
for name in "${names[@]}"; do
  debs+=("$(ls "$build/${name}"_*.deb)")
done
work=$(mktemp -d)
trap 'dpkg -P "${names[@]}" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
dpkg -i "${debs[@]}" >/dev/null || fail "the packages do not install together"

/usr/bin/codedistance-cli --bits 24 --distance 8 --format bin --quiet >"$work/cli.bin"
/usr/bin/python3 -c '
import sys, codedistance
words = codedistance.greedy(24, 8)
assert len(words) == 4096, len(words)
sys.stdout.buffer.write(words.astype("<u4").tobytes())' >"$work/python.bin" ||
  fail "the installed Python module"
cmp -s "$work/cli.bin" "$work/python.bin" ||
  fail "Python's code of 24 bits at distance 8 is not the command line's"

wanted=$(printf '%s\n' 0 15 51 195 85 165 153 105 150 102 90 170 60 204 240 255)
# shellcheck disable=SC2046
cc -std=c99 tests/consumers/c/main.c $(pkg-config --cflags --libs codedistance) -o "$work/c" ||
  fail "a C program with pkg-config"
[[ $("$work/c") == "$wanted" ]] || fail "the C program printed another code"
{ cmake -S tests/consumers/cpp -B "$work/cpp" -G Ninja >/dev/null &&
  cmake --build "$work/cpp" >/dev/null; } || fail "a C++ program with find_package(CodeDistance)"
[[ $("$work/cpp/consumer") == "$wanted" ]] || fail "the C++ program printed another code"
echo "packages OK: ${names[*]}"
