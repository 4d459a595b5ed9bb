#!/usr/bin/env bash
# The Win32 window at 100 %, 125 %, 150 % and 200 %: window_dpi_test under wine with the screen's
# DPI set to each in a prefix of its own (the setting is the prefix's, and other tests share
# theirs).
#   tests/window/win32/dpi_wine.sh build-win64/tests/window/window_dpi_test.exe
# DISPLAY must name a screen with a window manager.
set -euo pipefail
test=$1
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/codedistance-dpi.XXXXXX)
# shellcheck source=scripts/wine-env.sh
source "$(dirname "$0")/../../../scripts/wine-env.sh"
wine_start
trap 'wine_stop; rm -rf "$WINEPREFIX"' EXIT
for dpi in 96 120 144 192; do
  echo "== $test at $dpi DPI"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  CD_EXPECTED_DPI=$dpi wine "$test" --gtest_brief=1
done
