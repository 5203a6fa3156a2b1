#!/usr/bin/env bash
# The fitted load of a 24-megapixel JPEG into 1600 x 1200 against
# djpeg -scale 1/2 -dct fast, the unscaled load against djpeg -dct fast,
# and the tool's start alone (its --help):
# medians of alternating runs, so that a busy machine slows both alike.
# usage: bench/fitted-load.sh [BUILD_DIR] [RUNS]   (installs djpeg and ImageMagick when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-9}
tool=$build/program/quillmere-tool
work=$build/bench-data
peers=(imagemagick libjpeg-turbo-progs)
missing=()
for p in "${peers[@]}"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p"); done
if [[ ${#missing[@]} -gt 0 ]]; then DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; fi

bench/make-pictures.sh "$work/photo24" 1 6000x4000
big=$work/photo24/photo_001.jpg

source bench/timing.sh  # seconds, median

peer=(); ours=(); start=(); peerWhole=(); oursWhole=()
for _ in $(seq "$runs"); do
  peer+=("$(seconds djpeg -scale 1/2 -dct fast -outfile /dev/null "$big")")
  ours+=("$(seconds "$tool" load "$big" --mode preview --box 1600x1200)")
  peerWhole+=("$(seconds djpeg -dct fast -outfile /dev/null "$big")")
  oursWhole+=("$(seconds "$tool" load "$big" --mode normal)")
  start+=("$(seconds "$tool" --help)")
done
p=$(printf '%s\n' "${peer[@]}" | median); o=$(printf '%s\n' "${ours[@]}" | median)
s=$(printf '%s\n' "${start[@]}" | median)
printf '24 MP into 1600x1200, median of %d: djpeg 1/2 %.1f ms, ours %.1f ms (%.2fx); tool start %.1f ms\n' \
  "$runs" "$(echo "$p*1000" | bc -l)" "$(echo "$o*1000" | bc -l)" "$(echo "$o/$p" | bc -l)" "$(echo "$s*1000" | bc -l)"
pw=$(printf '%s\n' "${peerWhole[@]}" | median); ow=$(printf '%s\n' "${oursWhole[@]}" | median)
printf '24 MP unscaled, median of %d: djpeg %.1f ms, ours %.1f ms (%.2fx)\n' \
  "$runs" "$(echo "$pw*1000" | bc -l)" "$(echo "$ow*1000" | bc -l)" "$(echo "$ow/$pw" | bc -l)"
