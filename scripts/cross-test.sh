#!/usr/bin/env bash
# Builds the engine, the command line, their tests and the benchmark for Windows x86-64 and for
# 64-bit ARM Linux with Debian's cross compilers, and tests them under wine and qemu. Both have the
# window too: the Windows build's tests and a smoke test run under wine on a virtual screen, the
# ARM build's (with Debian's arm64 Qt installed beside the native one) under qemu on Qt's
# offscreen platform.
#   scripts/cross-test.sh [win64] [aarch64]          both when none is named
# BUILD_DIR names the native build (default build, built here if it is not there): its
# command-line tests run against each cross build's program through the emulator, and its
# program is the one whose output that program must give byte for byte. The cross builds are the
# presets win64 and aarch64 (CMakePresets.json); CROSS_CMAKE_ARGS adds arguments to their cmake,
# CTEST_TIMEOUT is as for test.sh. The Windows build also gets its zip (cpack -G ZIP) and its
# setup program (cpack -G NSIS), which scripts/check-installer.sh tries under wine; the ARM build
# its arm64 Debian packages, checked by lintian as the native ones are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

targets=("$@")
((${#targets[@]})) || targets=(win64 aarch64)
packages=(cmake ninja-build g++ libgtest-dev googletest)
for target in "${targets[@]}"; do
  case $target in
    win64) packages+=(g++-mingw-w64-x86-64-posix wine wine64 xvfb openbox xdotool x11-utils nsis) ;;
    aarch64) packages+=(g++-aarch64-linux-gnu qemu-user) ;;
    *) echo "unknown target '$target' (win64 or aarch64)" >&2; exit 2 ;;
  esac
done
# shellcheck source=scripts/packages.sh
source scripts/packages.sh
install_missing "${packages[@]}"
# The ARM window's Qt: the arm64 libraries and headers beside the native ones, whose moc and uic
# the build runs. Its recommendations (a GTK theme among them) the tests do not need.
if [[ " ${targets[*]} " == *" aarch64 "* ]]; then
  install_missing --no-install-recommends qt6-base-dev:arm64
fi

native=${BUILD_DIR:-build}
if [[ -f $native/build.ninja ]]; then
  cmake --build "$native" --parallel "$(nproc)" \
    --target codedistance-cli cli_commandline_test cli_codefiles_test cli_interrupt_test \
    cli_jobs_test cli_sameoutput_test
else
  BUILD_DIR=$native scripts/setup.sh -DCD_BUILD_GUI=OFF -DCD_BUILD_BENCH=OFF
fi
native=$(cd "$native" && pwd)

# The native build's tests of the program, against the cross build's.
run_cli_tests() {
  local build=$1 system=$2 test
  for test in cli_commandline_test cli_codefiles_test cli_interrupt_test cli_jobs_test \
    cli_sameoutput_test; do
    echo "== $test against $build"
    CODEDISTANCE_CLI=$root/$build/cli/codedistance-cli-emulated CODEDISTANCE_CLI_SYSTEM=$system \
      CODEDISTANCE_CLI_REFERENCE=$native/cli/codedistance-cli "$native/tests/cli/$test" \
      --gtest_brief=1
  done
}

# A preset of CMakePresets.json: configured (with CROSS_CMAKE_ARGS), built and tested.
cross_build() {
  local preset=$1
  local timeout=()
  [[ -n ${CTEST_TIMEOUT:-} ]] && timeout=(--timeout "$CTEST_TIMEOUT")
  # shellcheck disable=SC2086
  cmake --preset "$preset" ${CROSS_CMAKE_ARGS:-}
  cmake --build --preset "$preset" --parallel "$(nproc)"
  ctest --preset "$preset" -j "$(nproc)" "${timeout[@]}"
}

# The zip holds the programs, the README, the licence and the library (DLL, import library,
# static library, headers) in a folder of its own; neither the programs nor the DLL need a DLL
# of the compiler's runtime.
check_windows_download() {
  local build=$1 zip listing
  (cd "$build" && rm -f codedistance-*-win64.zip && cpack -G ZIP)
  zip=$(ls "$build"/codedistance-*-win64.zip)
  listing=$(cmake -E tar tf "$zip")
  echo "$zip:" && echo "$listing"
  local wanted
  for wanted in codedistance-cli.exe codedistance.exe README.txt LICENSE.txt \
    library/bin/libcodedistance.dll library/lib/libcodedistance.dll.a library/lib/libcodedistance.a \
    library/include/codedistance/codedistance.h library/include/codedistance/codedistance.hpp; do
    grep -q "/$wanted\$" <<<"$listing" || { echo "$zip lacks $wanted" >&2; return 1; }
  done
  # The README is the one written for Windows users: CR LF lines, no Markdown links, and the
  # options as the program's --help gives them.
  local readme=$build/README.txt
  if grep -qv $'\r$' "$readme" || grep -q '](' "$readme" || ! grep -q -- '--xor VALUE' "$readme"
  then
    echo "$readme is not the README for Windows users" >&2
    return 1
  fi
  local program
  for program in cli/codedistance-cli.exe ui/codedistance.exe api/libcodedistance.dll; do
    if x86_64-w64-mingw32-objdump -p "$build/$program" |
        grep -iE "DLL Name: *(libstdc|libgcc|libwinpthread|Qt)"; then
      echo "$program needs a DLL of the compiler's runtime or of Qt" >&2
      return 1
    fi
  done
  # The window is a GUI-subsystem program: no console opens with it.
  local headers
  headers=$(x86_64-w64-mingw32-objdump -p "$build/ui/codedistance.exe")
  grep -q "Subsystem.*Windows GUI" <<<"$headers" ||
    { echo "codedistance.exe is not a GUI-subsystem program" >&2; return 1; }
}

for target in "${targets[@]}"; do
  case $target in
    win64)
      # shellcheck source=scripts/wine-env.sh
      source scripts/wine-env.sh
      # shellcheck source=scripts/virtual-screen.sh
      source scripts/virtual-screen.sh
      screen_start
      wine_start
      trap 'wine_stop; screen_stop' EXIT
      # Under wine a test process now and then dies by a signal as it exits, after its tests
      # passed (about one run of the suite in fifteen on 15 cores; never alone, never on
      # Linux): the preset gives a failed test a second try. The other builds run them once.
      cross_build win64
      run_cli_tests build-win64 windows
      tests/window/smoke_win32.sh build-win64/ui/codedistance.exe "$native/cli/codedistance-cli" \
        build-win64/smoke
      tests/window/win32/dpi_wine.sh build-win64/tests/window/window_dpi_test.exe
      check_windows_download build-win64
      scripts/check-installer.sh build-win64
      wine_stop
      screen_stop
      trap - EXIT
      ;;
    aarch64)
      # The preset leaves out the walk's forced tunings, which take minutes each under qemu.
      cross_build aarch64
      run_cli_tests build-aarch64 posix
      BUILD_DIR=build-aarch64 scripts/check-package.sh
      ;;
  esac
done
