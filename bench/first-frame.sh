#!/usr/bin/env bash
# From the command line to the first painted frame of a 24-megapixel JPEG
# fitted to the window, against what the core alone needs to decode the file
# and shrink it to the same fitted size; both measured here, medians of 9 runs.
# The window runs on the offscreen platform and ends after its first frame; the
# whole picture's frame and the peak memory are measured once it has replaced that.
# usage: bench/first-frame.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$build/bench-data
bench/make-pictures.sh "$work/photo24" 1 6000x4000
big=$work/photo24/photo_001.jpg

viewer() { QT_QPA_PLATFORM=offscreen QUILLMERE_QUIT_AFTER_FIRST_FRAME=1 "$build/program/Quillmere_Viewer" "$big" 2>/dev/null; }
source bench/timing.sh  # seconds, median

box=$(viewer | sed -n 's/^first frame //p')
[[ -n $box ]] || { echo "the viewer painted no picture" >&2; exit 1; }
window=(); core=()
for _ in $(seq 9); do
  window+=("$(seconds viewer)")
  core+=("$(seconds "$build/program/quillmere-tool" load "$big" --mode fit --box "$box")")
done
w=$(printf '%s\n' "${window[@]}" | median); c=$(printf '%s\n' "${core[@]}" | median)
printf '24 MP fitted to %s: first frame %.1f ms, core decode and shrink %.1f ms (%.2fx)\n' \
  "$box" "$(echo "$w*1000" | bc -l)" "$(echo "$c*1000" | bc -l)" "$(echo "$w/$c" | bc -l)"
whole=()
for _ in $(seq 9); do whole+=("$(seconds env QUILLMERE_QUIT_AFTER_FIRST_FRAME=whole QT_QPA_PLATFORM=offscreen "$build/program/Quillmere_Viewer" "$big")"); done
printf 'whole picture painted (replacing the quick first frame): %.1f ms\n' "$(echo "$(printf '%s\n' "${whole[@]}" | median)*1000" | bc -l)"
peak=$( { QT_QPA_PLATFORM=offscreen QUILLMERE_QUIT_AFTER_FIRST_FRAME=whole /usr/bin/time -f '%M' "$build/program/Quillmere_Viewer" "$big" >/dev/null; } 2>&1 | tail -1)
printf 'peak memory of the window with the picture shown: %.1f MB\n' "$(echo "$peak/1024" | bc -l)"
