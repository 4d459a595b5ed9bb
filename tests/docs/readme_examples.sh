#!/usr/bin/env bash
# Runs the examples of the README's user guide as written: every line of an `sh` block that
# starts with codedistance-cli, in order, in one fresh folder that holds the files of
# docs/examples/ (so an example may read what an earlier one wrote). Each must exit with 0. An
# `sh` block of one command followed at once by a plain block is an example with its output:
# the command's standard output, without its carriage returns, must be that block.
#   readme_examples.sh README PROGRAM_FOLDER EXAMPLES_FOLDER
set -euo pipefail
readme=$(realpath "$1")
programs=$(realpath "$2")
examples=$(realpath "$3")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$examples"/. "$work"/
cd "$work"
export PATH=$programs:$PATH

ran=0
failed=0
# Runs one example; with a second argument, its output must be that text.
run() {
  local command=$1 status=0
  ran=$((ran + 1))
  bash -c "$command" >"$work/.out" 2>"$work/.err" || status=$?
  if ((status != 0)); then
    echo "FAIL (exit $status): $command" >&2
    sed 's/^/  /' "$work/.err" >&2
    failed=$((failed + 1))
  elif (($# > 1)) && ! diff -u <(printf '%s' "$2") <(tr -d '\r' <"$work/.out") >"$work/.diff"; then
    echo "FAIL (output differs from the README): $command" >&2
    sed 's/^/  /' "$work/.diff" >&2
    failed=$((failed + 1))
  fi
}

in_guide=0 state=text pending="" expected=""
commands=()
while IFS= read -r line || [[ -n $line ]]; do
  if [[ $state == text && $line == "## "* ]]; then
    [[ -n $pending ]] && run "$pending"
    pending=""
    [[ $line == "## User guide" ]] && in_guide=1 || in_guide=0
    continue
  fi
  ((in_guide)) || continue
  case $state in
    text)
      if [[ $line == '```sh' ]]; then
        [[ -n $pending ]] && run "$pending"
        pending="" commands=() state=sh
      elif [[ $line == '```' && -n $pending ]]; then
        expected="" state=output
      elif [[ -n $line ]]; then
        [[ -n $pending ]] && run "$pending"
        pending=""
        [[ $line == '```'* ]] && state=other
      fi
      ;;
    sh)
      if [[ $line == '```' ]]; then
        state=text
        if ((${#commands[@]} == 1)); then
          pending=${commands[0]}
        else
          for command in "${commands[@]}"; do run "$command"; done
        fi
      elif [[ $line == codedistance-cli* ]]; then
        commands+=("$line")
      fi
      ;;
    output)
      if [[ $line == '```' ]]; then
        run "$pending" "$expected"
        pending="" state=text
      else
        expected+=$line$'\n'
      fi
      ;;
    other)
      [[ $line == '```' ]] && state=text
      ;;
  esac
done <"$readme"
[[ -n $pending ]] && run "$pending"

if ((ran == 0)); then
  echo "FAIL: no example found in the user guide of $readme" >&2
  exit 1
fi
echo "$ran examples, $failed failed"
((failed == 0))
