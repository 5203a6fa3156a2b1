#!/usr/bin/env bash
# Makes the benchmark pictures: photographic detail (a plasma fractal with
# noise, fixed seeds), JPEG quality 90, 4:2:0, baseline.
# usage: bench/make-pictures.sh OUT_DIR [COUNT] [WIDTHxHEIGHT]
set -euo pipefail
out=${1:?usage: make-pictures.sh OUT_DIR [COUNT] [WIDTHxHEIGHT]}
count=${2:-100}
size=${3:-4000x3000}
mkdir -p "$out"
for i in $(seq 1 "$count"); do
  file=$(printf '%s/photo_%03d.jpg' "$out" "$i")
  [[ -f $file ]] && continue
  # Plasma at a quarter size, enlarged, keeps generation fast; the noise adds fine detail.
  convert -seed "$i" -size "$(echo "$size" | awk -Fx '{print int($1/4) "x" int($2/4)}')" plasma:fractal \
    -resize "$size!" -seed "$i" -attenuate 0.4 +noise Gaussian \
    -quality 90 -sampling-factor 4:2:0 -interlace none "$file"
done
