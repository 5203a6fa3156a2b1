#!/usr/bin/env bash
# From the command line to the first page of 48 thumbnails drawn: the viewer
# opens a folder of 48 12-megapixel JPEGs in the thumbnail mode with a cold
# cache (a fresh program folder copy each run, its page set to 8 x 6 cells
# of 100 px), against the one-core tool making the same 48 thumbnails
# directly. Medians of 7 runs. The viewer runs under a virtual X server
# (the offscreen platform when there is none) and ends once the page is drawn.
# usage: bench/first-thumbs-page.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [[ -z ${DISPLAY:-} && -z ${QUILLMERE_BENCH_OFFSCREEN:-} ]]; then
  if command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
  fi
  export QUILLMERE_BENCH_OFFSCREEN=1
fi
platform=xcb
[[ -n ${QUILLMERE_BENCH_OFFSCREEN:-} ]] && platform=offscreen
work=$build/bench-data
pictures=$work/photo12x48
bench/make-pictures.sh "$pictures" 48 4000x3000
pictures=$(cd "$pictures" && pwd)
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
export HOME=$runs/home XDG_RUNTIME_DIR=$runs/runtime SDL_AUDIODRIVER=dummy
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The program folder linked, not copied; its settings and cache folder its own.
# The panel: 880 x 660 px fixed, cells of 100 px with margins 3 (106 px apart)
# inside margins of 10: 8 x 6 cells.
fresh_program() {
  local program=$runs/program
  rm -rf "$program"
  cp -al "$build/program" "$program"
  rm -rf "$program/cache" "$program/temp"
  local config=$program/config/config_quillmere_viewer.dat
  python3 - "$config" <<'PY'
import re, sys
path = sys.argv[1]
key = sum(b"Silver Maple Leaves Drift Past Old Barns") & 0xFF
text = bytes(b ^ key for b in open(path, "rb").read())
def setting(group, name, value):
    global text
    pattern = re.compile(rb"(<" + group + rb">.*?<" + name + rb">)[^<]*(</" + name + rb">)", re.S)
    text, n = pattern.subn(lambda m: m.group(1) + value + m.group(2), text, count=1)
    if n != 1: sys.exit("no %s/%s in the settings" % (group.decode(), name.decode()))
setting(b"thumb_show", b"size", b"880 x 660 px")
setting(b"thumb_show", b"sizefixation", b"true")
setting(b"thumbnail", b"size", b"100")
setting(b"thumbnail", b"margin", b"3")
setting(b"cachesystem", b"enable", b"true")
import os
os.unlink(path)  # a link to the build's own file: written anew, not through
open(path, "wb").write(bytes(b ^ key for b in text))
PY
  echo "$program"
}

source bench/timing.sh  # seconds, median
viewer() {
  QT_QPA_PLATFORM=$platform QUILLMERE_QUIT_AFTER_THUMBNAIL_PAGE=1 "$1/Quillmere_Viewer" "$pictures"
}

program=$(fresh_program)
cells=$(viewer "$program" 2>/dev/null | sed -n 's/^thumbnail page \([0-9]*\) cells$/\1/p')
[[ $cells == 48 ]] || { echo "the viewer drew no page of 48 cells (${cells:-none}) on $platform" >&2; exit 1; }
[[ -n $(ls "$program/cache" 2>/dev/null) ]] || { echo "the viewer wrote no cache file" >&2; exit 1; }
window=(); core=(); cores=()
for _ in $(seq 7); do
  program=$(fresh_program)
  window+=("$(seconds viewer "$program")")
  core+=("$(seconds "$build/program/quillmere-tool" thumbs "$pictures" --size 100 --jobs 1)")
  cores+=("$(seconds "$build/program/quillmere-tool" thumbs "$pictures" --size 100 --jobs 2)")
done
w=$(printf '%s\n' "${window[@]}" | median); c=$(printf '%s\n' "${core[@]}" | median)
c2=$(printf '%s\n' "${cores[@]}" | median)
printf '48 x 12 MP, cold cache (%s): first page of 48 thumbnails %.0f ms; tool, one core, no cache %.0f ms (%.2fx)\n' \
  "$platform" "$(echo "$w*1000" | bc -l)" "$(echo "$c*1000" | bc -l)" "$(echo "$w/$c" | bc -l)"
printf 'for reference, the tool on two cores: %.0f ms (%.2fx of one core)\n' \
  "$(echo "$c2*1000" | bc -l)" "$(echo "$c2/$c" | bc -l)"
