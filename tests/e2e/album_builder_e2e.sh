#!/usr/bin/env bash
# End to end under a virtual X server: on a copy of the program folder,
# Quillmere_Album mode=mkalbm makes an album of a folder whose name has a
# blank, with a picture that does not decode among the good ones; the album
# must hold the good ones only, and openalbum=true must open it in the
# viewer beside the builder, in the album mode (a screenshot is taken).
# usage: album_builder_e2e.sh PROGRAM_FOLDER PICTURE SCREENSHOT
set -euo pipefail
program_folder=$1
picture=$2
shot=$3
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME=$sandbox/home XDG_RUNTIME_DIR=$sandbox/runtime
export QT_QPA_PLATFORM=xcb  # a real X window, whatever the test runner set
export SDL_AUDIODRIVER=dummy
pictures="$sandbox/my pictures"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$pictures" && chmod 700 "$XDG_RUNTIME_DIR"
cp -r "$program_folder" "$sandbox/program"  # the build's own folder is never written
for name in "a 1.bmp" "b 2.bmp" "c 3.bmp"; do cp "$picture" "$pictures/$name"; done
echo "not a picture" > "$pictures/broken.bmp"
album="$pictures/旅行 2026.albm"

read -r -d '' run_builder <<'INNER' || true
set -u
program_folder=$1 album=$2 shot=$3
shift 3
"$program_folder/Quillmere_Album" mode=mkalbm "albumfilenm=$album" albumnm=旅行 putmethod=thumb putcnt=3 \
  effectidx=2 streach=true coverfilenm= backfilenm= openalbum=true openfolder= "$@" 2> "$album.log" &
builder=$!
fail() { echo "$1" >&2; cat "$album.log" >&2; kill "$builder" 2>/dev/null; exit 1; }
source "$E2E_STEPS"  # wait_for
# One picture was left out: the progress window says so and waits for "閉じる".
progress=$(wait_for "xdotool search --onlyvisible --pid $builder") || fail "no progress window"
wait_for "grep -l '1 枚のイメージを除外しました。' '$album.log'" >/dev/null || fail "the left-out picture was not told"
viewer_window=$(wait_for "xdotool search --onlyvisible --name '^$(basename "$album") - Quillmere Viewer'") ||
  fail "the viewer did not open the album"
viewer=$(xdotool getwindowpid "$viewer_window")
sleep 1  # the album's page is painted
xwd -root -silent > "$shot"
xdotool windowfocus --sync "$progress" key Return  # "閉じる"
for _ in $(seq 50); do kill -0 "$builder" 2>/dev/null || break; sleep 0.1; done
kill -0 "$builder" 2>/dev/null && fail "the builder did not close"
wait "$builder" || fail "the builder failed"
kill "$viewer"
INNER

E2E_STEPS="$(cd "$(dirname "$0")" && pwd)/x11_steps.sh"
export E2E_STEPS
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$run_builder" run "$sandbox/program" "$album" "$shot" \
  "$pictures/a 1.bmp" "$pictures/broken.bmp" "$pictures/b 2.bmp" "$pictures/c 3.bmp"

info=$("$sandbox/program/quillmere-tool" album info "$album")
count=$(python3 -c 'import json,sys; i=json.load(sys.stdin)["AlbumInfo"]; print(i["FileCount"], i["AlbumDispType"], i["Version"], i["AlbumName"])' <<< "$info")
[ "$count" = "3 adThumb 1.1 旅行" ] || { echo "album holds: $count" >&2; exit 1; }
# Nothing but the album (and the builder's log) was added beside the pictures.
[ "$(ls -A "$pictures" | wc -l)" = 6 ] || { echo "files beside the album: $(ls -A "$pictures")" >&2; exit 1; }
exit 0
