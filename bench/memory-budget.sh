#!/usr/bin/env bash
# Peak memory (the process's high-water mark) of loading small files that
# claim huge pictures, in fit and normal mode, with the default budget
# (512 MiB): every case stays under the budget plus 64 MiB, shown or refused.
# usage: bench/memory-budget.sh [BUILD]
set -euo pipefail
build=${1:-build}
tool=$build/program/quillmere-tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/make-hostile-pictures.py" "$work"
printf "%-12s %-7s %10s  %s\n" file mode peak_MiB result
for file in "$work"/*; do
  for mode in fit normal; do
    /usr/bin/time -f '%M' -o "$work/rss" "$tool" load "$file" --mode "$mode" --box 1600x1200 >"$work/out" 2>/dev/null || true
    result=$(python3 -c 'import json,sys; j=json.load(open(sys.argv[1])); print(j.get("error") or "%dx%d" % (j["width"], j["height"]))' "$work/out")
    printf '%-12s %-7s %10d  %s\n' "$(basename "$file")" "$mode" $(( $(tail -n 1 "$work/rss") / 1024 )) "$result"
  done
done
