# Steps the end-to-end scripts share under a virtual X server without a
# window manager. Sourced by each script's inner part, never run alone.

# The id of the top-level window titled exactly TITLE, waited for up to 10 s.
window_titled() {
  local id=""
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (" | awk '{print $1}' | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Succeeds once no window titled exactly TITLE is left, waiting up to 5 s.
gone() {
  for _ in $(seq 50); do
    xwininfo -root -tree 2>/dev/null | grep -qF "\"$1\": (" || return 0
    sleep 0.1
  done
  return 1
}

# Waits until COMMAND prints something, up to 20 s; prints its first line.
wait_for() {
  local found=""
  for _ in $(seq 200); do
    found=$(eval "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# No window manager gives the focus: the window is given it before its keys.
keys() { local id=$1; shift; xdotool windowfocus --sync "$id"; xdotool key --delay 300 "$@"; sleep 0.3; }

shot() { xwd -id "$1" -silent > "$2"; }
