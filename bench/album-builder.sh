#!/usr/bin/env bash
# An album of 300 12-megapixel JPEGs (thumbnail layout, source size) made by
# Quillmere_Album mode=mkalbm, against its peer: `quillmere-tool thumbs
# --jobs 2` making the same 300 thumbnails plus copying the 300 files; the
# goal is at most 1.2 times the peer. Medians of 5 runs, warm page cache; the
# album's file is synced to disk (its one checked write path), the peer's copy is not.
# The 300 names are hard links to 20 distinct photos (each file is still read
# and decoded on its own).
# usage: bench/album-builder.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$build/bench-data
bench/make-pictures.sh "$work/photo12" 20 4000x3000
pictures=$work/album300
mkdir -p "$pictures"
for i in $(seq 1 300); do
  link=$(printf '%s/photo_%03d.jpg' "$pictures" "$i")
  [[ -f $link ]] || ln "$(printf '%s/photo_%03d.jpg' "$work/photo12" $(( (i - 1) % 20 + 1 )))" "$link"
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
list=("$pictures"/photo_*.jpg)

album() {
  rm -f "$out/bench.albm"
  QT_QPA_PLATFORM=offscreen "$build/program/Quillmere_Album" mode=mkalbm "albumfilenm=$out/bench.albm" albumnm=bench \
    putmethod=thumb putcnt=6 effectidx=1 streach=false coverfilenm= backfilenm= openalbum= openfolder= "${list[@]}"
}
peer() {
  rm -rf "$out/thumbs" "$out/copy"
  "$build/program/quillmere-tool" thumbs "$pictures" --size 120 --jobs 2 --out "$out/thumbs" && cp -r "$pictures" "$out/copy"
}
source bench/timing.sh  # seconds, median

album >/dev/null 2>&1; peer >/dev/null 2>&1  # warm the page cache
a=(); p=()
# Each run starts with the disk idle: a run's written data is flushed before the next (untimed).
for _ in $(seq 5); do
  sync; a+=("$(seconds album)")
  sync; p+=("$(seconds peer)")
done
am=$(printf '%s\n' "${a[@]}" | median); pm=$(printf '%s\n' "${p[@]}" | median)
count=$("$build/program/quillmere-tool" album info "$out/bench.albm" | python3 -c 'import json,sys; print(json.load(sys.stdin)["AlbumInfo"]["FileCount"])')
printf 'album of %s pictures: %.2f s; thumbs --jobs 2 plus copy: %.2f s (%.2fx, goal <= 1.2x)\n' \
  "$count" "$am" "$pm" "$(echo "$am/$pm" | bc -l)"
