#!/usr/bin/env bash
# The Windows window as a person uses it, under wine on a virtual screen with a window manager:
# start, a wrong width, the 8/4 search, XOR $FF, Sort, saving as text and as binary through the
# system's save dialog, the close guard during a long search, Stop, Alt+F4 and exit code 0.
#   tests/window/smoke_win32.sh EXE REFERENCE_CLI WORKDIR
# DISPLAY must name a screen with a window manager, and wine a prefix with its server running.
# REFERENCE_CLI is the native command line, whose files for the same steps the saved ones must
# equal byte for byte. WORKDIR receives the saved files and a screenshot of each step that fails.
set -euo pipefail
exe=$1 reference=$2 work=$3
mkdir -p "$work"
work=$(cd "$work" && pwd)
rm -f "$work"/code.txt "$work"/code.bin

step=start
pid=
hogs=()
# Busy loops on the program's two cores, three to a core: the long search then gets a quarter
# of them (32/9 takes 1.6 s on two cores of a fast machine, too short for the close guard).
hog() {
  for core in 0 1; do
    for _ in 1 2 3; do
      taskset -c "$core" bash -c 'while :; do :; done' &
      hogs+=($!)
    done
  done
}
unhog() {
  ((${#hogs[@]} == 0)) || kill "${hogs[@]}" 2>/dev/null || true
  hogs=()
}
# However the script ends: a loop left behind would hold the two cores for good.
trap unhog EXIT
fail() {
  echo "smoke test failed at '$step': $*" >&2
  command -v import >/dev/null && import -window root "$work/failed-$step.png" 2>/dev/null || true
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  exit 1
}

# Waits for a visible top-level window titled exactly $1 and prints its id.
wait_window() {
  local id
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

wait_gone() {
  for _ in $(seq 1 200); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

wait_file() {
  for _ in $(seq 1 100); do
    [[ -s $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

# The places of the layout constants, in the client area: the button column is 8..89 wide, the
# buttons lie on ButtonPanel (top 144, one pixel of edge) at tops 7, 74, 154 and 186; Stop at 179.
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.3; }
start_button() { click 48 163; }
stop_button() { click 48 190; }
xor_button() { click 48 230; }
sort_button() { click 48 310; }
save_button() { click 48 342; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.2; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.2; }

# The error box: its caption and its OK button, taken with Enter.
dismiss_error() {
  wait_window Error >/dev/null || fail "no Error box"
  key Return
  wait_gone Error || fail "the Error box stayed open"
}

# The system's save dialog: a name of the Z: drive in the file-name field, the type chosen in
# the type list (Tab from the field; Home for the first type, End for the last), then Enter.
save_as() {
  local file=$1 type_key=$2 dialog
  save_button
  dialog=$(wait_window "Save As") || fail "no save dialog"
  key End shift+Home
  type_text "Z:${file//\//\\}"
  key Tab "$type_key" Return
  wait_gone "Save As" || fail "the save dialog stayed open"
  wait_file "$file" || fail "nothing saved to $file"
}

# On two cores, as CI has them, whatever this machine has: the long search stays long.
taskset -c 0,1 wine "$exe" &
pid=$!
win=$(wait_window "Code distance") || fail "no main window"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.5

step=size
# Under the window manager the X window is the client area with the status bar below it.
eval "$(xwininfo -id "$win" | awk '/Width:/ {print "width=" $2} /Height:/ {print "height=" $2}')"
((width == 462 && height > 453 && height < 453 + 40)) ||
  fail "client area with status bar is ${width}x${height}, expected 462 x (453 + bar)"

step=wrong-width
type_text 0  # over the selected "8"
key Return
dismiss_error

step=search
type_text 8  # the rejected box has the focus, its text selected
key Tab
type_text 4
key Return
sleep 1

step=xor
xor_button
wait_window "XOR Operation.." >/dev/null || fail "no XOR prompt"
key End shift+Home
type_text '$FF'
key Return
wait_gone "XOR Operation.." || fail "the XOR prompt stayed open"

step=sort
sort_button

step=save-text
save_as "$work/code.txt" Home
step=save-binary
save_as "$work/code.bin" End

step=compare
"$reference" --bits 8 --distance 4 --xor '$FF' --sort --output "$work/expected.txt"
"$reference" --bits 8 --distance 4 --xor '$FF' --sort --format bin --output "$work/expected.bin"
cmp "$work/code.txt" "$work/expected.txt" || fail "the text file differs from the reference"
cmp "$work/code.bin" "$work/expected.bin" || fail "the binary file differs from the reference"
[[ $(wc -l <"$work/code.txt") -eq 16 ]] || fail "the listing does not hold the 16 words"

step=close-guard
# 32 and 9 take some seconds on two shared cores: the close request comes in the first progress
# poll, Stop in the one after the box.
click 48 51  # BitsEdit
key End shift+Home
type_text 32
key Tab
type_text 9
hog
start_button
key alt+F4
xdotool keyup alt
dismiss_error  # "You must stop counting process at first"
xdotool search --onlyvisible --name '^Code distance$' >/dev/null || fail "the window closed"

step=stop
stop_button
dismiss_error  # "Process stopped!"
unhog

step=exit
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
key alt+F4
xdotool keyup alt
code=0
wait "$pid" || code=$?
((code == 0)) || fail "exit code $code"
echo "smoke test passed: ${width}x${height} with the status bar, files equal the reference"
