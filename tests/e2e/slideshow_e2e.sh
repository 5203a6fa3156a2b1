#!/usr/bin/env bash
# End to end under a virtual X server: a copy of the program folder with the
# slide show's text line switched on; the viewer starts on a picture, a
# middle click starts the slide show, which must cover the screen while the
# main window hides; a screenshot of it is taken, Esc closes it and brings
# the main window back, and a second Esc ends the viewer.
# usage: slideshow_e2e.sh PROGRAM_FOLDER PICTURE SCREENSHOT
set -euo pipefail
program_folder=$1
picture=$2
shot=$3
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME=$sandbox/home XDG_RUNTIME_DIR=$sandbox/runtime
export QT_QPA_PLATFORM=xcb  # a real X window, whatever the test runner set
export SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$sandbox/pictures" && chmod 700 "$XDG_RUNTIME_DIR"
cp -r "$program_folder" "$sandbox/program"  # the build's own folder is never written
cp "$picture" "$sandbox/pictures/a.bmp"
cp "$picture" "$sandbox/pictures/b.bmp"
tool=$sandbox/program/quillmere-tool
settings=$sandbox/program/config/config_quillmere_viewer.dat
"$tool" settings set "$settings" /system_config/slide_show enabletext true
"$tool" settings set "$settings" /system_config/slide_show textdir '[$F] ([$P]/[$M])'
"$tool" settings set "$settings" /system_config/slide_show textposi bottomright
"$tool" settings set "$settings" /system_config/slide_show strech true

read -r -d '' run_show <<'INNER' || true
set -u
program=$1 picture=$2 shot=$3
"$program" "$picture" &
pid=$!
fail() { echo "$1" >&2; kill "$pid" 2>/dev/null; exit 1; }
source "$E2E_STEPS"  # wait_for
main=$(wait_for "xdotool search --onlyvisible --name '^a.bmp - Quillmere Viewer'") || fail "no main window"
screen=$(xdpyinfo | awk '/dimensions:/ {print $2}')
xdotool windowfocus --sync "$main"
read -r width height < <(xwininfo -id "$main" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
xdotool mousemove --window "$main" $((width / 2)) $((height / 2)) click 2  # on the picture
full_screen() {
  for window in $(xdotool search --onlyvisible --pid "$pid"); do
    [ "$window" = "$main" ] && continue
    size=$(xwininfo -id "$window" | awk '/-geometry/ {print $2}')
    [ "${size%%+*}" = "$screen" ] && echo "$window"
  done
}
show=$(wait_for full_screen) || fail "no full-screen slide show"
xdotool search --onlyvisible --name '^a.bmp - Quillmere Viewer' >/dev/null && fail "the main window did not hide"
sleep 0.5  # the picture and the text line are painted
xwd -root -silent > "$shot"
xdotool windowfocus --sync "$show"
xdotool key Escape
wait_for "xdotool search --onlyvisible --name '^a.bmp - Quillmere Viewer'" >/dev/null || fail "the main window did not come back"
xdotool windowfocus --sync "$main"
xdotool key Escape
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; exit $?; }
  sleep 0.1
done
fail "the viewer did not close on Esc"
INNER

E2E_STEPS="$(cd "$(dirname "$0")" && pwd)/x11_steps.sh"
export E2E_STEPS
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$run_show" run "$sandbox/program/Quillmere_Viewer" \
  "$sandbox/pictures/a.bmp" "$shot"
