# Helpers of the scripts that start the demo on a virtual display and drive its window with xdotool
# (sourced, not run). The window is found by its title "vyr".

# within SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds, for at most SECONDS.
within() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# xdotool ends with an X error (BadWindow) when a window it looks at goes away during the search, as
# windows come and go while a program starts: every search is tried again rather than trusted once.
window_id() { xdotool search --onlyvisible --name '^vyr$' 2>/dev/null | head -1; }
window_shown() { [ -n "$(window_id)" ]; }
# Whether FILE has the line LINE (log_has LINE FILE), CR LF or LF.
log_has() { tr -d '\r' <"$2" | grep -xF "$1" >/dev/null; }
# Sends Escape to the demo's window until the key went out, then releases it in every case (the window
# closes on the press, and a key left down repeats into the next program's window on the display).
press_escape() {
  local sent=1
  for _ in 1 2 3 4 5; do
    if xdotool search --onlyvisible --name '^vyr$' windowfocus key Escape >/dev/null 2>&1; then
      sent=0
      break
    fi
    sleep 1
  done
  xdotool keyup Escape >/dev/null 2>&1 || true
  return $sent
}
gone() { ! kill -0 "$1" 2>/dev/null; }
# Grabs the demo's window (else the whole screen) into the PPM file FILE.
grab() {
  local file=$1 wid
  for _ in 1 2 3; do
    wid=$(window_id)
    if [ -n "$wid" ] && xwd -silent -id "$wid" 2>/dev/null | xwdtopnm >"$file" 2>/dev/null; then
      return 0
    fi
    sleep 0.3
  done
  xwd -silent -root 2>/dev/null | xwdtopnm >"$file" 2>/dev/null
}
# A grabbed frame shows a picture: more than a handful of colours.
picture() { [ -s "$1" ] && [ "$(ppmhist -noheader "$1" | wc -l)" -gt 8 ]; }
