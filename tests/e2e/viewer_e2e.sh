#!/usr/bin/env bash
# End to end: starts the viewer on a picture under a virtual X server, waits
# for its window titled "NAME - Quillmere Viewer", takes a screenshot, and
# closes it with Esc.
# usage: viewer_e2e.sh PROGRAM PICTURE SCREENSHOT
set -euo pipefail
program=$1
picture=$2
shot=$3
name=$(basename "$picture")
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME=$sandbox/home XDG_RUNTIME_DIR=$sandbox/runtime
export QT_QPA_PLATFORM=xcb  # a real X window, whatever the test runner set
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$program" "$picture" "$shot" "$name" <<'INNER'
set -u
program=$1 picture=$2 shot=$3 name=$4
"$program" "$picture" &
pid=$!
window=""
for _ in $(seq 150); do
  window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$name - Quillmere Viewer" | awk '{print $1}' | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window titled \"$name - Quillmere Viewer\" appeared" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
xwininfo -id "$window" | grep -F "Window id"
xwd -root -silent > "$shot"
# No window manager runs here: give the window the focus, then press Esc.
xdotool windowfocus --sync "$window"
xdotool key Escape
for _ in $(seq 50); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || echo "the viewer ended with status $status" >&2
    exit "$status"
  fi
  sleep 0.1
done
echo "the viewer did not close on Esc" >&2
kill "$pid" 2>/dev/null
exit 1
INNER
