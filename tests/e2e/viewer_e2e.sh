#!/usr/bin/env bash
# End to end under a virtual X server: starts the viewer on a picture and
# waits for its window titled "NAME - Quillmere Viewer", takes a screenshot
# and closes it with Esc; then starts it without arguments and waits for the
# thumbnail mode of the default folder.
# usage: viewer_e2e.sh PROGRAM PICTURE SCREENSHOT
set -euo pipefail
built=$1
picture=$2
shot=$3
name=$(basename "$picture")
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
# The viewer runs from a copy of its program folder: a start writes the settings (the recent
# folders) and the cache, and the build's folder is what ./run.sh shows a user.
settings=$(dirname "$built")/config/config_quillmere_viewer.dat
mkdir -p "$sandbox/program/cache" "$sandbox/program/temp"
for entry in "$(dirname "$built")"/*; do
  case $(basename "$entry") in
    cache | temp) ;;  # the user's cache stays behind
    *) cp -a "$entry" "$sandbox/program/" ;;
  esac
done
program=$sandbox/program/$(basename "$built")
before=$(cksum <"$settings" 2>/dev/null || true)
export HOME=$sandbox/home XDG_RUNTIME_DIR=$sandbox/runtime
export QT_QPA_PLATFORM=xcb  # a real X window, whatever the test runner set
export SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# One start of the viewer: ARGUMENT (may be empty), the title to wait for, where the screenshot goes.
read -r -d '' run_once <<'INNER' || true
set -u
program=$1 argument=$2 title=$3 shot=$4
if [ -n "$argument" ]; then "$program" "$argument" & else "$program" & fi
pid=$!
window=""
for _ in $(seq 150); do
  window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title" | awk '{print $1}' | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window titled \"$title\" appeared" >&2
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

xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$run_once" run "$program" "$picture" "$name - Quillmere Viewer" "$shot"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$run_once" run "$program" "" \
  "Quillmere Viewer - [ Thumbnail Mode ]" "${shot%.xwd}-thumbnails.xwd"
if [ "$(cksum <"$settings" 2>/dev/null || true)" != "$before" ]; then
  echo "the build's settings file changed: $settings" >&2
  exit 1
fi
