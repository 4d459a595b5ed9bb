#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree as a desktop would use it.
#   check_install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
app=io.github.codedistance.CodeDistance

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for f in bin/codedistance bin/codedistance-cli share/man/man1/codedistance-cli.1 \
  "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$app.svg" "share/icons/hicolor/48x48/apps/$app.png"; do
  [[ -e $prefix/$f ]] || fail "$f is not installed"
done

desktop=$prefix/share/applications/$app.desktop
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null ||
  fail "the AppStream metadata does not validate"

# The entry starts an installed program and names the installed icon.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
program=${exec_line%% *}
[[ -x $prefix/bin/$program ]] || fail "Exec=$exec_line names no installed program"
[[ $(sed -n 's/^Icon=//p' "$desktop") == "$app" ]] || fail "Icon= is not $app"

# The command line runs from the tree and finds its manual page there.
words=$("$prefix/bin/codedistance-cli" --bits 8 --distance 4 --format bin | od -An -tu4 -v | xargs)
[[ $words == "0 15 51 195 85 165 153 105 150 102 90 170 60 204 240 255" ]] ||
  fail "codedistance-cli gave: $words"
"$prefix/bin/codedistance-cli" --version | grep -q '^codedistance-cli [0-9]' ||
  fail "codedistance-cli --version"
if command -v man >/dev/null; then
  MANPATH=$prefix/share/man man -w codedistance-cli >/dev/null || fail "man finds no page"
fi

# The window as its desktop entry starts it: still up after a second, or ended cleanly.
QT_QPA_PLATFORM=offscreen "$prefix/bin/$program" &
pid=$!
sleep 1
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" || true
else
  wait "$pid" || fail "$program ended with exit code $?"
fi
echo "installed tree OK"
