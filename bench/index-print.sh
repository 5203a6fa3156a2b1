#!/usr/bin/env bash
# An index print of 100 12-megapixel JPEGs to the PDF printer (A4 at 600 dpi,
# 4 x 6 cells, five documents) against the contact sheets of the same
# pictures on the contact sheet's own defaults (80 x 80 cells on 1024 x 768
# JPEG sheets): medians of alternating runs, whole processes, so a busy
# machine slows both alike. Goal: the index print at most 1.5x.
# usage: bench/index-print.sh [BUILD_DIR] [RUNS] [PICTURES]
#        (installs ImageMagick, which makes the pictures, and bc when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
count=${3:-100}
tool=$build/program/quillmere-tool
runner=$build/bench/index_print_run
work=$build/bench-data
needed=(imagemagick bc)
missing=()
for p in "${needed[@]}"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p"); done
if [[ ${#missing[@]} -gt 0 ]]; then DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; fi

# Ten distinct photos, linked under the bench's names: every run decodes every file.
bench/make-pictures.sh "$work/photo12" 10 4000x3000
pictures=$work/index-pictures-$count
mkdir -p "$pictures"
for i in $(seq 1 "$count"); do
  link=$(printf '%s/p%03d.jpg' "$pictures" "$i")
  [[ -e $link ]] || ln "$(printf '%s/photo12/photo_%03d.jpg' "$work" $(( (i - 1) % 10 + 1 )))" "$link"
done

source bench/timing.sh  # seconds, median

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
index() { rm -f "$out"/index*; "$runner" "$pictures" "$out/index.pdf"; }
sheets() { rm -f "$out"/sheet*; "$tool" contact-sheet "$pictures" --out "$out" --name sheet; }

i=(); c=()
for _ in $(seq "$runs"); do
  c+=("$(seconds sheets)")
  i+=("$(seconds index)")
done
cm=$(printf '%s\n' "${c[@]}" | median); im=$(printf '%s\n' "${i[@]}" | median)
printf 'index print of %d 12 MP JPEGs, median of %d: contact sheets %.2f s (%d sheets), index print %.2f s (%d PDFs, %s) (%.2fx)\n' \
  "$count" "$runs" "$cm" "$(ls "$out"/sheet* | wc -l)" "$im" "$(ls "$out"/index* | wc -l)" \
  "$(du -ch "$out"/index* | tail -1 | cut -f1)" "$(echo "$im/$cm" | bc -l)"
