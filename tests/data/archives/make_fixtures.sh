#!/usr/bin/env bash
# Remakes sample.lzh and sample.cab: a text file of 540 bytes and a red 4 x 3
# BMP of 90 bytes, both dated 2026-12-15 10:20:30 UTC. Needs Debian's
# jlha-utils (lha -lh5-) and gcab (MSZIP).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for _ in $(seq 20); do printf 'hello from the lzh fixture\n'; done > readme.txt
python3 - <<'PY'
import struct
w, h = 4, 3
row = (w * 3 + 3) // 4 * 4
px = b''.join(bytes([0, 0, 255] * w) + b'\0' * (row - w * 3) for _ in range(h))
open('red.bmp', 'wb').write(b'BM' + struct.pack('<IHHI', 54 + len(px), 0, 0, 54)
                            + struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(px), 2835, 2835, 0, 0) + px)
PY
TZ=UTC touch -d "2026-12-15 10:20:30" readme.txt red.bmp
jlha co5 sample.lzh readme.txt red.bmp >/dev/null
TZ=UTC gcab -c -z sample.cab readme.txt red.bmp
cp sample.lzh sample.cab "$here/"
