#!/usr/bin/env bash
# morvane_batch of the Linux build and of a Windows build (under Wine) given the same
# arguments write the same bytes: the summary, the RLE files, the pictures, the census
# tables and the plots; and refuse the same bad input with the same status and line.
#   batch_same_bytes_test.sh LINUX_PROGRAM WINDOWS_LAUNCHER
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#C a glider\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n' >"$work/glider.rle"
printf 'x = 3, y = 3\nbo$2bo$3q!\n' >"$work/broken.rle"
failures=0
passed=0

# Runs both programs with the same arguments, each in a folder of its own, and compares
# their status, stdout, stderr and every file they wrote.
same() {
  local name=$1
  shift
  local program
  for program in linux windows; do
    mkdir -p "$work/$name/$program"
    cp "$work"/*.rle "$work/$name/$program/"
    local status=0
    (cd "$work/$name/$program" && "${!program}" "$@" >stdout 2>stderr) || status=$?
    echo "$status" >"$work/$name/$program/status"
  done
  local differences
  differences=$(diff -r "$work/$name/linux" "$work/$name/windows" 2>&1 | head -n 5) || true
  if [ -n "$differences" ]; then
    echo "batch_same_bytes_test.sh: FAILED: $name ($*): $differences" >&2
    failures=$((failures + 1))
  elif [ "$(find "$work/$name/linux" -type f | wc -l)" -lt "${expected_files:-4}" ]; then
    echo "batch_same_bytes_test.sh: FAILED: $name wrote only $(ls "$work/$name/linux")" >&2
    failures=$((failures + 1))
  else
    passed=$((passed + 1))
  fi
}

expected_files=20 same soups --seed 77 --runs 2 --threads 2 --size 40 --density 3/10 --add 7 --cap 250 \
  --rle 'w{run}-{gen}.rle' --rle-every 100 --png 'p{run}-{gen}.png' --png-every 200 --scale 2 \
  --csv 'c{run}.csv' --every 10 --plot 'plot{run}.svg' --histogram h.svg
expected_files=9 same gun --start gun --seed 9 --size 60 --world plane --rule B3/S236 --generations 200 \
  --rle end.rle --png end.png --csv census.csv --plot plot.svg
expected_files=7 same pattern --seed 3 --pattern glider.rle --at 5,7 --size 30 --generations 90 --rle end.rle --png end.png \
  --scale 3
expected_files=5 same refused --pattern broken.rle --png never.png
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
