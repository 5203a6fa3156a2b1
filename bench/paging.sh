#!/usr/bin/env bash
# Paging in the real window under Xvfb with a window manager, through a
# folder of 24-megapixel JPEGs:
#   Right pressed with 0.6 s pauses: from the key sent to the new picture
#     painted with its title, median and worst;
#   Right pressed every 25 ms for 2 s (faster than any decode): the time
#     between the pictures shown, against the core's DCT-scaled decode of
#     one (quillmere-tool load --mode preview into the same screen, less
#     the tool's start);
#   a key pressed 10 ms after a page move to a picture not loaded ahead:
#     how long the window took to receive it, against the same key sent
#     while the window is idle (what xdotool itself takes).
# usage: bench/paging.sh [BUILD_DIR] [PRESSES]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
presses=${2:-20}
work=$build/bench-data
for tool in xvfb-run xdotool openbox; do
  command -v "$tool" >/dev/null || { echo "paging.sh needs $tool (apt-get install xvfb xdotool openbox)" >&2; exit 1; }
done
bench/make-pictures.sh "$work/paging24" 12 6000x4000
screen=1280x1024
log=$(mktemp); sent=$(mktemp)
trap 'rm -f "$log" "$sent"' EXIT

xvfb-run -a -s "-screen 0 ${screen}x24" bash -s "$build" "$work/paging24/photo_001.jpg" "$log" "$sent" "$presses" <<'INNER'
set -euo pipefail
build=$1 first=$2 log=$3 sent=$4 presses=$5
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
QUILLMERE_PAGING_PROBE=1 "$build/program/Quillmere_Viewer" "$first" >"$log" 2>/dev/null &
viewer=$!
for _ in $(seq 100); do grep -q '^shown' "$log" && break; sleep 0.1; done
window=$(xdotool search --sync --pid "$viewer" | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 1.5  # the first picture's neighbours and whole picture
now() { date +%s%N; }
for _ in $(seq "$presses"); do echo "paused $(now)" >>"$sent"; xdotool key Right; sleep 0.6; done
echo "fast $(now)" >>"$sent"
xdotool key --delay 25 $(printf 'Right %.0s' $(seq 80))
sleep 1.5
for _ in 1 2 3; do  # the same key with nothing to do: what sending it costs
  echo "idle $(now)" >>"$sent"; xdotool key Down; sleep 0.3
done
for _ in 1 2 3; do
  xdotool key --delay 10 Right Right Right  # the third goes to a picture not loaded ahead
  echo "answer $(now)" >>"$sent"; xdotool key Down
  sleep 1.5
done
kill "$viewer" "$wm" 2>/dev/null || true
wait 2>/dev/null || true
INNER

box=$(echo "$screen" | tr x ' ')
core=(); start=()
for _ in $(seq 9); do
  s=$(date +%s%N)
  "$build/program/quillmere-tool" load "$work/paging24/photo_002.jpg" --mode preview --box "${screen}" >/dev/null
  m=$(date +%s%N)
  "$build/program/quillmere-tool" --help >/dev/null
  core+=($(( m - s ))); start+=($(( $(date +%s%N) - m )))
done
python3 - "$log" "$sent" "$(( $(printf '%s\n' "${core[@]}" | sort -n | sed -n 5p) - $(printf '%s\n' "${start[@]}" | sort -n | sed -n 5p) ))" <<'PY'
import sys, statistics
log, sent, core = sys.argv[1], sys.argv[2], int(sys.argv[3]) / 1e6
shown = [int(l.split()[1]) for l in open(log) if l.startswith('shown')]
keys = [(int(l.split()[1]), int(l.split()[2])) for l in open(log) if l.startswith('key')]
marks = [(l.split()[0], int(l.split()[1])) for l in open(sent)]
paused = [t for kind, t in marks if kind == 'paused']
lat = []
for t in paused:
    after = [s for s in shown if s > t]
    if after: lat.append((after[0] - t) / 1e6)
print(f"paused presses: {len(lat)} of {len(paused)} showed a picture; key to picture median {statistics.median(lat):.1f} ms, worst {max(lat):.1f} ms")
fast = [t for kind, t in marks if kind == 'fast'][0]
later = [t for kind, t in marks if kind in ('idle', 'answer')]
end = later[0] if later else float('inf')
burst = [s for s in shown if fast < s < end]
gaps = [(b - a) / 1e6 for a, b in zip(burst, burst[1:])]
if gaps:
    print(f"Right every 25 ms: {len(burst)} pictures shown, median gap {statistics.median(gaps):.1f} ms; "
          f"core DCT-scaled decode {core:.1f} ms ({statistics.median(gaps) / core:.2f}x)")
def reached(kind):
    waits = []
    for t in [t for k, t in marks if k == kind]:
        got = [k for k, code in keys if k > t and code == 0x01000015]  # Qt::Key_Down
        if got: waits.append((got[0] - t) / 1e6)
    return waits
busy, idle = reached('answer'), reached('idle')
if busy and idle:
    print(f"a key sent during a decode reached the window after {statistics.median(busy):.1f} ms median "
          f"(worst {max(busy):.1f} ms); sent while idle {statistics.median(idle):.1f} ms")
PY
