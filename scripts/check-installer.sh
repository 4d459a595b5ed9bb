#!/usr/bin/env bash
# Makes the Windows setup program (cpack -G NSIS) and tries it under wine as a user would,
# silently: an install that cannot write a file fails and leaves nothing; a real install puts the
# zip's files into Program Files, a Start-menu entry and an entry in the installed-programs list;
# the installed command line runs; the uninstaller takes all of it away again. On a display
# (DISPLAY, with xdotool) it is then installed through its pages as well: the licence, the
# folder, the files.
#   scripts/check-installer.sh [BUILD]      BUILD is the Windows build (default build-win64)
# Runs in the wine prefix of the caller (scripts/wine-env.sh), or in one of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${WINEPREFIX:-} ]]; then
  exec scripts/wine-env.sh "$0" "$@"
fi
build=$(cd "${1:-build-win64}" && pwd)

fail() { echo "installer: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
(cd "$build" && rm -f codedistance-*-setup.exe && cpack -G NSIS >/dev/null)
setup=$build/codedistance-$version-win64-setup.exe
[[ -f $setup ]] || fail "cpack made no $setup"

folder="$WINEPREFIX/drive_c/Program Files/Code distance"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\codedistance'
shortcuts() { find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Code distance.lnk'; }
registered() { wine reg query "$key" >/dev/null 2>&1; }
# What the zip holds, below its own folder, and what the folder holds, as sorted lists.
zip=$build/codedistance-$version-win64.zip
[[ -f $zip ]] || (cd "$build" && cpack -G ZIP >/dev/null)
wanted=$(cmake -E tar tf "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
installed() { (cd "$folder" && find . -type f | sed 's|^\./||' | sort); }

# A folder in the place of a file: the install stops, says so and takes back what it wrote.
mkdir -p "$folder/codedistance-cli.exe"
if wine "$setup" /S; then fail "the install reported success though it could not write a file"; fi
[[ -z $(installed) ]] || fail "a failed install left files: $(installed)"
[[ -z $(shortcuts) ]] || fail "a failed install left the Start-menu entry"
registered && fail "a failed install left its uninstall entry"
rmdir "$folder/codedistance-cli.exe" "$folder"

# The zip's files and the uninstaller, and the Start-menu entry.
check_installed() {
  diff <(echo "$wanted"; echo uninstall.exe) <(installed | sort) ||
    fail "the installed files are not the zip's and the uninstaller"
  [[ -n $(shortcuts) ]] || fail "no Start-menu entry 'Code distance'"
}

# The uninstaller copies itself away and returns at once; the copy does the work.
uninstall() {
  wine "$folder/uninstall.exe" /S || fail "the uninstall failed"
  for _ in $(seq 100); do
    [[ -e $folder ]] || break
    sleep 0.2
  done
  [[ ! -e $folder ]] || fail "the uninstall left $(installed)"
  [[ -z $(shortcuts) ]] || fail "the uninstall left the Start-menu entry"
  registered && fail "the uninstall left its uninstall entry"
  return 0
}

wine "$setup" /S || fail "the install failed"
check_installed
entry=$(wine reg query "$key" | tr -d '\r')
echo "$entry"
for value in "DisplayName *REG_SZ *Code distance\$" "DisplayVersion *REG_SZ *$version\$" \
  "Publisher *REG_SZ *the Code distance authors\$" "EstimatedSize *REG_DWORD *0x[1-9a-f]" \
  "UninstallString *REG_SZ *\"C:\\\\Program Files\\\\Code distance\\\\uninstall.exe\"\$"; do
  grep -q "$value" <<<"$entry" || fail "the uninstall entry lacks '$value'"
done
words=$(wine "$folder/codedistance-cli.exe" --bits 8 --distance 4 | grep -c ' = 0b') || true
[[ $words == 16 ]] || fail "the installed command line gave $words words, not 16"

uninstall

# Through its pages, each titled after the setup program and the page; Return takes the page's
# default button: I Agree, Install, Close.
page() {
  local id=
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^Code distance $version Setup: $1\$" 2>/dev/null |
      head -1) || true
    [[ -n $id ]] && break
    sleep 0.2
  done
  [[ -n $id ]] || fail "the setup program shows no page '$1'"
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  xdotool key Return
}
if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null; then
  wine "$setup" &
  setup_pid=$!
  page "License Agreement"
  page "Installation Folder"
  page "Completed"
  wait "$setup_pid" || fail "the install through its pages failed"
  check_installed
  uninstall
  echo "installer: the pages show the licence, then the folder, then install"
else
  echo "installer: no display, the pages are not tried"
fi
echo "installer: $setup installs, runs and uninstalls cleanly"
