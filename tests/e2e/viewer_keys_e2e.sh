#!/usr/bin/env bash
# End to end under a virtual X server, with the keys and clicks a user gives,
# on a copy of the program folder (the viewer writes its settings there):
#  1. a menu opened with a click and left with Esc, then F1: the thumbnail
#     mode of the picture's folder (round the mode cycle, back to the
#     picture), and a second Esc leaves the menu bar, not the window;
#  2. a rectangle marked in the rectangle mode stays drawn after the mode is
#     left and on the next picture;
#  3. an edited picture asks before it is left: "キャンセル" (Esc) stays,
#     "いいえ" pages on without saving, "はい" (Enter) saves over the file and
#     the window closes.
# Screenshots of steps 1 and 2 go to SHOTS.
# usage: viewer_keys_e2e.sh PROGRAM_FOLDER PICTURE SHOTS
set -euo pipefail
program_folder=$1
picture=$2
shots=$3
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$shots" "$sandbox/pictures"
cp -a "$program_folder" "$sandbox/program"
cp "$picture" "$sandbox/pictures/a.bmp"
cp "$picture" "$sandbox/pictures/b.bmp"
export HOME=$sandbox/home XDG_RUNTIME_DIR=$sandbox/runtime
export QT_QPA_PLATFORM=xcb  # a real X window, whatever the test runner set
export SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

read -r -d '' walk <<'INNER' || true
set -u
sandbox=$1 shots=$2
pictures=$sandbox/pictures
fail() { echo "$*" >&2; kill "$pid" 2>/dev/null; exit 1; }
source "$E2E_STEPS"  # window_titled, gone, keys, shot
width_height() { python3 -c 'import struct,sys; print(*struct.unpack("<ii", open(sys.argv[1],"rb").read()[18:26]))' "$1"; }

cp "$pictures/b.bmp" "$sandbox/b.orig"
"$sandbox/program/Quillmere_Viewer" "$pictures/a.bmp" &
pid=$!
main=$(window_titled "a.bmp - Quillmere Viewer") || fail "the picture's window did not appear"

# 1. "ファイル" opened with a click, left with Esc (a second time: the menu bar too), then F1.
for closing in "Escape" "Escape Escape"; do
  xdotool windowfocus --sync "$main"
  xdotool mousemove --window "$main" 30 9 click 1
  sleep 0.5
  # shellcheck disable=SC2086  # one key name or two
  xdotool key --delay 300 $closing
  sleep 0.3
  kill -0 "$pid" 2>/dev/null || fail "the Esc that left the menu ($closing) closed the window"
  keys "$main" F1
  window_titled "Quillmere Viewer - [ Thumbnail Mode ]" > /dev/null || fail "F1 gave no thumbnail mode"
  sleep 1
  [ "$closing" = "Escape" ] && shot "$main" "$shots/1-thumbnails-after-menu-esc-f1.xwd"
  # Explorer, then the image mode of the folder's first picture: the folder was kept.
  keys "$main" F1 F1
  window_titled "a.bmp - Quillmere Viewer" > /dev/null || fail "after a menu and F1 the folder was lost ($closing)"
  sleep 0.5
done

# 2. A rectangle marked, the rectangle mode left, the next picture: the frame is still drawn.
shot "$main" "$sandbox/before.xwd"
keys "$main" ctrl+space
xdotool mousemove --window "$main" 200 70 mousedown 1 mousemove --window "$main" 240 95 \
  mousemove --window "$main" 280 120 mouseup 1
sleep 0.3
keys "$main" ctrl+space Right
window_titled "b.bmp - Quillmere Viewer" > /dev/null || fail "Right did not page to b.bmp"
xdotool mousemove 0 0
sleep 0.5
shot "$main" "$shots/2-rectangle-on-the-next-picture.xwd"
python3 - "$sandbox/before.xwd" "$shots/2-rectangle-on-the-next-picture.xwd" <<'PY' || fail "the marked rectangle is not drawn on the next picture"
import struct, sys
def pixels(path):
    data = open(path, 'rb').read()
    h = struct.unpack('>25I', data[:100])
    return data[h[0] + h[19] * 12:], h[11] // 8, h[12]
(a, bpp, line), (b, _, _) = pixels(sys.argv[1]), pixels(sys.argv[2])
at = lambda d, x, y: d[y * line + x * bpp: y * line + x * bpp + 3]
frame = [(x, 70) for x in range(205, 276)] + [(200, y) for y in range(75, 116)]
inside = [(x, y) for x in range(210, 271, 10) for y in range(80, 111, 10)]
changed = sum(at(a, x, y) != at(b, x, y) for x, y in frame)
kept = sum(at(a, x, y) == at(b, x, y) for x, y in inside)
sys.exit(0 if changed > 0.9 * len(frame) and kept == len(inside) else 1)
PY

# 3. An edit ("画像" → "左回転"), then leaving it three ways.
keys "$main" alt+i l
keys "$main" Escape
box=$(window_titled "Quillmere Viewer") || fail "Esc closed an edited picture without asking"
keys "$box" Escape  # キャンセル
gone "Quillmere Viewer" || fail "キャンセル did not close the question"
window_titled "b.bmp - Quillmere Viewer <Zoom 99%>" > /dev/null || window_titled "b.bmp - Quillmere Viewer" > /dev/null ||
  fail "キャンセル did not stay on b.bmp"
kill -0 "$pid" 2>/dev/null || fail "キャンセル closed the window"
keys "$main" Right
box=$(window_titled "Quillmere Viewer") || fail "a page move left an edited picture without asking"
keys "$box" Tab space  # いいえ
window_titled "a.bmp - Quillmere Viewer" > /dev/null || fail "いいえ did not page on"
cmp -s "$pictures/b.bmp" "$sandbox/b.orig" || fail "いいえ wrote the picture"
read -r w h < <(width_height "$pictures/a.bmp")
keys "$main" alt+i l
keys "$main" Escape
box=$(window_titled "Quillmere Viewer") || fail "Esc closed an edited picture without asking"
keys "$box" Return  # はい
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "はい did not close the window"
wait "$pid" || fail "the viewer ended with status $?"
[ "$(width_height "$pictures/a.bmp")" = "$h $w" ] || fail "はい did not save the turned picture over a.bmp"
echo "menus, the marked rectangle and edited pictures: as a user expects"
INNER

E2E_STEPS="$(cd "$(dirname "$0")" && pwd)/x11_steps.sh"
export E2E_STEPS
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$walk" walk "$sandbox" "$shots"
