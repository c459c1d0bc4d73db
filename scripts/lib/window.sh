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
# Whether FILE has the line LINE (log_has LINE FILE), CR LF or LF. grep reads all its input (no -q):
# with pipefail, a grep that quits at the first match can make tr die of a broken pipe and the match
# count as a miss.
log_has() { tr -d '\r' <"$2" | grep -xF "$1" >/dev/null; }
# Sends Escape to the demo's window until the key went out (without a window manager the focus change
# is not always confirmed at once). The window closes on the press, and xdotool can end on the X error
# that follows before it releases the key: the key is released afterwards in every case, or it stays
# down on the display (which is not reset between programs) and repeats into the next program's window.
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
# Grabs the demo's window into the PPM file FILE, trying three times; says why when it fails. If the
# window itself cannot be grabbed, the whole screen is, where the demo is the only thing shown.
grab() {
  local file=$1 wid
  for _ in 1 2 3; do
    wid=$(window_id)
    if [ -n "$wid" ] && xwd -silent -id "$wid" 2>"$file.err" | xwdtopnm >"$file" 2>>"$file.err"; then
      rm -f "$file.err"
      return 0
    fi
    sleep 0.3
  done
  echo "grab of the window ${wid:-(none found)} failed: $(head -c 300 "$file.err" | tr '\n' ' ')"
  echo "grabbing the whole screen instead"
  xwd -silent -root 2>>"$file.err" | xwdtopnm >"$file" 2>>"$file.err"
}
# A grabbed frame shows a picture: more than a handful of colours.
picture() { [ -s "$1" ] && [ "$(ppmhist -noheader "$1" | wc -l)" -gt 8 ]; }
