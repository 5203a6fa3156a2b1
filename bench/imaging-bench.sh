#!/usr/bin/env bash
# Loader speed against its peers, each as a ratio measured in one run:
#   thumbs of a folder of 12-megapixel JPEGs into 100 x 100 (1 and 2 jobs) vs gm mogrify,
#   a 24-megapixel JPEG loaded unscaled vs djpeg -dct fast,
#   the same fitted into 1600 x 1200 vs djpeg -scale 1/2 -dct fast, with its peak memory.
# usage: bench/imaging-bench.sh [BUILD_DIR] [PICTURES]   (installs the peers when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-100}
tool=$build/program/quillmere-tool
work=$build/bench-data
peers=(imagemagick graphicsmagick libvips-tools libjpeg-turbo-progs)
missing=()
for p in "${peers[@]}"; do dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p"); done
if [[ ${#missing[@]} -gt 0 ]]; then DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; fi

bench/make-pictures.sh "$work/photos12" "$count" 4000x3000
bench/make-pictures.sh "$work/photo24" 1 6000x4000
big=$work/photo24/photo_001.jpg

source bench/timing.sh  # seconds, median

rm -rf "$work/out-gm" "$work/out-qm"; mkdir -p "$work/out-gm" "$work/out-qm"
gm=$(seconds gm mogrify -output-directory "$work/out-gm" -size 200x200 -thumbnail 100x100 "$work"/photos12/*.jpg)
vips=$(seconds vipsthumbnail -s 100 -o "$work/out-gm/%s_v.jpg" "$work"/photos12/*.jpg)
qm1=$(seconds "$tool" thumbs "$work/photos12" --size 100 --out "$work/out-qm")
qm2=$(seconds "$tool" thumbs "$work/photos12" --size 100 --out "$work/out-qm" --jobs 2)
printf 'thumbs, %d pictures: gm %.1f ms, vips %.1f ms, ours %.1f ms (%.2fx gm), ours --jobs 2 %.1f ms (%.2fx gm)\n' \
  "$count" "$(echo "$gm*1000/$count" | bc -l)" "$(echo "$vips*1000/$count" | bc -l)" \
  "$(echo "$qm1*1000/$count" | bc -l)" "$(echo "$qm1/$gm" | bc -l)" \
  "$(echo "$qm2*1000/$count" | bc -l)" "$(echo "$qm2/$gm" | bc -l)"

full_peer=(); full_ours=(); half_peer=(); half_ours=()
for _ in $(seq 9); do
  full_peer+=("$(seconds djpeg -dct fast -outfile /dev/null "$big")")
  full_ours+=("$(seconds "$tool" load "$big" --mode normal)")
  half_peer+=("$(seconds djpeg -scale 1/2 -dct fast -outfile /dev/null "$big")")
  half_ours+=("$(seconds "$tool" load "$big" --mode preview --box 1600x1200)")
done
fp=$(printf '%s\n' "${full_peer[@]}" | median); fo=$(printf '%s\n' "${full_ours[@]}" | median)
hp=$(printf '%s\n' "${half_peer[@]}" | median); ho=$(printf '%s\n' "${half_ours[@]}" | median)
printf '24 MP unscaled: djpeg %.1f ms, ours %.1f ms (%.2fx)\n' "$(echo "$fp*1000" | bc -l)" "$(echo "$fo*1000" | bc -l)" "$(echo "$fo/$fp" | bc -l)"
printf '24 MP into 1600x1200: djpeg 1/2 %.1f ms, ours %.1f ms (%.2fx)\n' "$(echo "$hp*1000" | bc -l)" "$(echo "$ho*1000" | bc -l)" "$(echo "$ho/$hp" | bc -l)"
peak=$( { /usr/bin/time -f '%M' "$tool" load "$big" --mode preview --box 1600x1200 >/dev/null; } 2>&1 | tail -1)
printf 'peak memory of the 1600x1200 preview load: %.1f MB\n' "$(echo "$peak/1024" | bc -l)"
