#!/usr/bin/env bash
# Contact sheets of 500 12-megapixel JPEGs on 100 x 100 cells, ten by seven
# to a sheet, against GraphicsMagick's montage of the same pictures with the
# same cells and spacing: medians of alternating runs, whole processes, so a
# busy machine slows both alike. Goal: ours at most 1.0x.
# usage: bench/contact-sheet.sh [BUILD_DIR] [RUNS] [PICTURES]
#        (installs GraphicsMagick and ImageMagick, which makes the pictures, when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
count=${3:-500}
tool=$build/program/quillmere-tool
work=$build/bench-data
peers=(graphicsmagick imagemagick bc)
missing=()
for p in "${peers[@]}"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p"); done
if [[ ${#missing[@]} -gt 0 ]]; then DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; fi

# Ten distinct photos, linked under 500 names: every run decodes every file.
bench/make-pictures.sh "$work/photo12" 10 4000x3000
pictures=$work/sheet-pictures
mkdir -p "$pictures"
for i in $(seq 1 "$count"); do
  link=$(printf '%s/p%03d.jpg' "$pictures" "$i")
  [[ -e $link ]] || ln "$(printf '%s/photo12/photo_%03d.jpg' "$work" $(( (i - 1) % 10 + 1 )))" "$link"
done

source bench/timing.sh  # seconds, median

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# 1120 x 790 without margins holds ten columns and seven rows of 100 px thumbnails, 3 px apart.
ours() { rm -f "$out"/ours*; "$tool" contact-sheet "$pictures" --out "$out" --name ours --size 1120 790 \
  --margins 0 0 0 0 --thumb 100 --spacing 3; }
peer() { rm -f "$out"/gm*; gm montage -geometry 100x100+3+3 -tile 10x7 "$pictures"/*.jpg +adjoin "$out/gm_%d.jpg"; }

o=(); p=()
for _ in $(seq "$runs"); do
  p+=("$(seconds peer)")
  o+=("$(seconds ours)")
done
ls "$out" >/dev/null
pm=$(printf '%s\n' "${p[@]}" | median); om=$(printf '%s\n' "${o[@]}" | median)
printf 'contact sheets of %d 12 MP JPEGs, median of %d: gm montage %.2f s (%d sheets), ours %.2f s (%d sheets) (%.2fx)\n' \
  "$count" "$runs" "$pm" "$(ls "$out"/gm_* | wc -l)" "$om" "$(ls "$out"/ours* | wc -l)" "$(echo "$om/$pm" | bc -l)"
