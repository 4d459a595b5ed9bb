#!/usr/bin/env bash
# Windows programs under wine, quietly and repeatably: a prefix of their own, one wineserver for
# the whole run (a server started per program lingers and holds its pipes open), no debug
# output, and UTF-8 so that arguments and file names outside ASCII arrive whole.
#   scripts/wine-env.sh COMMAND [ARGS...]    runs COMMAND in such a setting, then ends it
#   source scripts/wine-env.sh; wine_start; ...; wine_stop
# WINEPREFIX, when set, names the prefix to use (made if missing, kept afterwards); otherwise a
# fresh one is made in /tmp and removed at the end.

wine_start() {
  export WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
  wine_own_prefix=
  if [[ -z ${WINEPREFIX:-} ]]; then
    WINEPREFIX=$(mktemp -d /tmp/codedistance-wine.XXXXXX)
    wine_own_prefix=$WINEPREFIX
  fi
  export WINEPREFIX
  mkdir -p "$WINEPREFIX"
  # The server comes first, so that wineboot and every program after it use this one (one that
  # already runs for the prefix serves as well).
  wineserver -p 2>/dev/null || true
  wineboot -i >/dev/null 2>&1
}

# Ends this prefix's server and what runs in it, never another prefix's.
wine_stop() {
  wineserver -k 2>/dev/null || true
  if [[ -n ${wine_own_prefix:-} ]]; then
    wineserver -w 2>/dev/null || true  # until it is gone
    rm -rf "$wine_own_prefix"
  fi
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  wine_start
  trap wine_stop EXIT
  "$@"
fi
