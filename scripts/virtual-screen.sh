# Sourced by the scripts: a virtual screen with a window manager for the Windows window under
# wine (frames, focus and Alt+F4 come from the window manager).
#   screen_start; ...; screen_stop       DISPLAY is set in between; both end by their own ids
screen_start() {
  local number
  # The first display number that nothing holds.
  for number in $(seq 90 140); do
    [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]] || break
  done
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  screen_xvfb=$!
  export DISPLAY=:$number
  for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  openbox >/dev/null 2>&1 &
  screen_wm=$!
  sleep 1
}

screen_stop() {
  [[ -n ${screen_wm:-} ]] && kill "$screen_wm" 2>/dev/null || true
  [[ -n ${screen_xvfb:-} ]] && kill "$screen_xvfb" 2>/dev/null || true
  screen_wm= screen_xvfb=
}
