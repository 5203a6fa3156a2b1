#!/usr/bin/env bash
# End to end under a virtual X server, on a copy of the program folder: the
# settings dialog opened from the menu with Alt+O, C, shown on its first page
# and on a page further down its tree (screenshots to SHOTS); Esc closes it
# without writing the settings, Enter moves on inside it, OK closes it and
# the viewer goes on.
# usage: settings_dialog_e2e.sh PROGRAM_FOLDER PICTURE SHOTS
set -euo pipefail
program_folder=$1
picture=$2
shots=$3
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$shots" "$sandbox/pictures"
cp -a "$program_folder" "$sandbox/program"
cp "$picture" "$sandbox/pictures/a.bmp"
export HOME=$sandbox/home XDG_RUNTIME_DIR=$sandbox/runtime
export QT_QPA_PLATFORM=xcb  # a real X window, whatever the test runner set
export SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

read -r -d '' walk <<'INNER' || true
set -u
sandbox=$1 shots=$2
settings=$sandbox/program/config/config_quillmere_viewer.dat
fail() { echo "$*" >&2; kill "$pid" 2>/dev/null; exit 1; }
source "$E2E_STEPS"  # window_titled, gone, keys, shot

"$sandbox/program/Quillmere_Viewer" "$sandbox/pictures/a.bmp" &
pid=$!
main=$(window_titled "a.bmp - Quillmere Viewer") || fail "the picture's window did not appear"
sleep 0.5
cp "$settings" "$sandbox/settings.before"

keys "$main" alt+o c
dialog=$(window_titled "クイルミアビュアーの設定") || fail "Alt+O, C did not open the settings dialog"
sleep 0.5
shot "$dialog" "$shots/1-settings-first-page.xwd"
# The page tree has the focus: down its pages to the cache page's neighbourhood.
keys "$dialog" Down Down Down Down Down Down Down Down
sleep 0.5
shot "$dialog" "$shots/2-settings-a-later-page.xwd"
keys "$dialog" Escape
gone "クイルミアビュアーの設定" || fail "Esc did not close the settings dialog"
cmp -s "$settings" "$sandbox/settings.before" || fail "closing with Esc wrote the settings"

keys "$main" alt+o c
dialog=$(window_titled "クイルミアビュアーの設定") || fail "the settings dialog did not open a second time"
# Enter moves the focus on, as in the other dialogs of the viewer; it closes nothing.
keys "$dialog" Return
xwininfo -id "$dialog" | grep -q "IsViewable" || fail "Enter closed the settings dialog"
xdotool mousemove --window "$dialog" 636 430 click 1  # OK
gone "クイルミアビュアーの設定" || fail "OK did not close the settings dialog"
kill -0 "$pid" 2>/dev/null || fail "the viewer ended after OK"
window_titled "a.bmp - Quillmere Viewer" > /dev/null || fail "after OK the picture's window is gone"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "the settings dialog: opened from the menu, two pages shown, Esc and OK as a user expects"
INNER

E2E_STEPS="$(cd "$(dirname "$0")" && pwd)/x11_steps.sh"
export E2E_STEPS
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$walk" walk "$sandbox" "$shots"
