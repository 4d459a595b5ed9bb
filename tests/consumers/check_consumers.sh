#!/usr/bin/env bash
# Installs the library into a temporary prefix, then builds two programs against it as users
# would, in C with pkg-config and in C++ with find_package, and runs them.
#   check_consumers.sh CMAKE BUILD_DIR LIBDIR
set -euo pipefail
cmake=$1
build=$2
libdir=$3
here=$(cd "$(dirname "$0")" && pwd)
wanted=$(printf '%s\n' 0 15 51 195 85 165 153 105 150 102 90 170 60 204 240 255)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
for component in library development; do
  "$cmake" --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done

# C: the compiler line that pkg-config gives.
flags=$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --cflags --libs codedistance) ||
  fail "pkg-config does not find codedistance"
# shellcheck disable=SC2086
cc -std=c99 -Wall -Werror "$here/c/main.c" $flags -o "$work/consumer_c" || fail "the C program"
[[ $(LD_LIBRARY_PATH=$prefix/$libdir "$work/consumer_c") == "$wanted" ]] ||
  fail "the C program printed another code"

# C++: find_package, the shared and the static library.
"$cmake" -S "$here/cpp" -B "$work/cpp" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
  fail "find_package(CodeDistance)"
"$cmake" --build "$work/cpp" >/dev/null || fail "the C++ programs"
for program in consumer consumer_static; do
  [[ $("$work/cpp/$program") == "$wanted" ]] || fail "$program printed another code"
done
# The static one needs nothing of the prefix at run time.
if ldd "$work/cpp/consumer_static" | grep -q codedistance; then
  fail "consumer_static needs the shared library"
fi
echo "consumers OK"
