#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree as a desktop would use it.
#   check_install.sh CMAKE BUILD_DIR [EMULATOR...]      the emulator runs a cross build's programs
set -euo pipefail
cmake=$1
build=$2
run=("${@:3}")
app=io.github.codedistance.codedistance

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for f in bin/codedistance bin/codedistance-cli share/man/man1/codedistance-cli.1.gz \
  share/man/man1/codedistance.1.gz share/doc/codedistance/copyright \
  share/doc/codedistance/changelog.Debian.gz \
  "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$app.svg" "share/icons/hicolor/48x48/apps/$app.png"; do
  [[ -e $prefix/$f ]] || fail "$f is not installed"
done

desktop=$prefix/share/applications/$app.desktop
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
# Pedantic, and with nothing to report at all; --no-net, as the screenshot's address may not be
# reachable from here.
report=$(appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$app.metainfo.xml") ||
  fail "the AppStream metadata does not validate: $report"
grep -qx '.*Validation was successful\.' <<<"$report" || fail "AppStream says: $report"
grep -q '<project_license>MIT</project_license>' "$prefix/share/metainfo/$app.metainfo.xml" ||
  fail "the AppStream metadata names no licence"

# The licence, whole, in the copyright file.
license=$(dirname "$0")/../../LICENSE
sed -n '/^License: Expat$/,$p' "$prefix/share/doc/codedistance/copyright" | tail -n +2 |
  sed 's/^ //; s/^\.$//' | cmp -s - "$license" ||
  fail "share/doc/codedistance/copyright does not hold LICENSE"

# The entry starts an installed program and names the installed icon.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
program=${exec_line%% *}
[[ -x $prefix/bin/$program ]] || fail "Exec=$exec_line names no installed program"
[[ $(sed -n 's/^Icon=//p' "$desktop") == "$app" ]] || fail "Icon= is not $app"

# The command line runs from the tree and finds its manual page there.
words=$("${run[@]}" "$prefix/bin/codedistance-cli" --bits 8 --distance 4 --format bin |
  od -An -tu4 -v | xargs)
[[ $words == "0 15 51 195 85 165 153 105 150 102 90 170 60 204 240 255" ]] ||
  fail "codedistance-cli gave: $words"
"${run[@]}" "$prefix/bin/codedistance-cli" --version | grep -q '^codedistance-cli [0-9]' ||
  fail "codedistance-cli --version"
if command -v man >/dev/null; then
  for page in codedistance codedistance-cli; do
    MANPATH=$prefix/share/man man -w $page >/dev/null || fail "man finds no page $page"
  done
fi

# The window as its desktop entry starts it: still up after a second, or ended cleanly.
QT_QPA_PLATFORM=offscreen "${run[@]}" "$prefix/bin/$program" &
pid=$!
sleep 1
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" || true
else
  wait "$pid" || fail "$program ended with exit code $?"
fi
echo "installed tree OK"
