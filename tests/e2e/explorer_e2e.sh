#!/usr/bin/env bash
# End to end under a virtual X server: starts the viewer on a folder of
# pictures in the thumbnail mode, presses F1 and waits for the explorer
# mode, takes a screenshot of the window, presses F1 again and waits for the
# image mode, then closes it with Esc.
# usage: explorer_e2e.sh PROGRAM PICTURES_FOLDER SCREENSHOT
# With QM_E2E_DISPLAY set (":22") the X server runs on that display, else on a free one.
set -euo pipefail
built=$1
pictures=$2
shot=$3
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
# The viewer runs from a copy of its program folder: a start writes the settings and the cache.
mkdir -p "$sandbox/program/cache" "$sandbox/program/temp"
for entry in "$(dirname "$built")"/*; do
  case $(basename "$entry") in
    cache | temp) ;;
    *) cp -a "$entry" "$sandbox/program/" ;;
  esac
done
program=$sandbox/program/$(basename "$built")
folder=$sandbox/photos
mkdir -p "$folder/sub folder"
cp "$pictures"/*.bmp "$pictures"/*.png "$folder/" 2>/dev/null || true
echo "notes" >"$folder/notes.txt"
export HOME=$sandbox/home XDG_RUNTIME_DIR=$sandbox/runtime
export QT_QPA_PLATFORM=xcb
export SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

read -r -d '' run_once <<'INNER' || true
set -u
program=$1 folder=$2 shot=$3
wait_title() {  # prints the window id of the first window whose title starts with $1
  for _ in $(seq 150); do
    found=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1" | awk '{print $1}' | head -n 1)
    if [ -n "$found" ]; then echo "$found"; return 0; fi
    sleep 0.1
  done
  echo "no window titled \"$1\" appeared" >&2
  return 1
}
"$program" "$folder" &
pid=$!
trap 'kill "$pid" 2>/dev/null' EXIT
window=$(wait_title "Quillmere Viewer - [ Thumbnail Mode ]") || exit 1
# No window manager runs here: the window gets the focus, then the keys.
xdotool windowfocus --sync "$window"
xdotool key F1
window=$(wait_title "Quillmere Viewer - [ Explorer Mode ]") || exit 1
sleep 2  # the thumbnails arrive
xdotool windowfocus --sync "$window"
xwd -id "$window" -silent >"$shot"
xdotool key F1
window=""
for _ in $(seq 150); do  # a picture's name, " - Quillmere Viewer"
  line=$(xwininfo -root -tree 2>/dev/null | grep -F ' - Quillmere Viewer"' | head -n 1)
  if [ -n "$line" ]; then window=$(echo "$line" | awk '{print $1}'); break; fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "F1 in the explorer mode did not reach the image mode" >&2
  exit 1
fi
title=$(echo "$line" | sed -n 's/^[^"]*"\(.*\)".*$/\1/p')
echo "image mode: $title"
xdotool windowfocus --sync "$window"
xdotool key Escape
for _ in $(seq 50); do
  if ! kill -0 "$pid" 2>/dev/null; then
    trap - EXIT
    wait "$pid"
    exit $?
  fi
  sleep 0.1
done
echo "the viewer did not close on Esc" >&2
exit 1
INNER

if [ -n "${QM_E2E_DISPLAY:-}" ]; then
  Xvfb "$QM_E2E_DISPLAY" -screen 0 1600x1200x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$sandbox"' EXIT
  sleep 1
  DISPLAY=$QM_E2E_DISPLAY bash -c "$run_once" run "$program" "$folder" "$shot"
else
  xvfb-run -a -s "-screen 0 1600x1200x24" bash -c "$run_once" run "$program" "$folder" "$shot"
fi
