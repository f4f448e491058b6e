#!/usr/bin/env bash
# morvane_batch as users run it: each exit status with its one line on stderr and no
# output file left behind, Ctrl+C ending a study at once with the runs finished in its
# summary, the progress line only on a terminal.
#   command_line_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
passed=0

fail() {
  echo "command_line_test.sh: FAILED: $*" >&2
  failures=$((failures + 1))
}

# Runs the program with the arguments after STATUS and LINE, and checks that it ends with
# STATUS, writes exactly LINE on stderr and leaves no file in the folder out/.
refused() {
  local status=$1 line=$2
  shift 2
  rm -rf out && mkdir out
  local got=0
  "$program" "$@" >stdout 2>stderr || got=$?
  if [ "$got" -ne "$status" ]; then
    fail "$* ended with $got, not $status: $(cat stderr)"
  elif [ "$(cat stderr)" != "$line" ]; then
    fail "$*: stderr '$(cat stderr)', not '$line'"
  elif [ -n "$(find out -mindepth 1 -print -quit)" ]; then
    fail "$*: left $(find out -mindepth 1)"
  else
    passed=$((passed + 1))
  fi
}

printf 'x = 3, y = 3\nbo$2bo$3o!\n' >glider.rle
printf 'x = 3, y = 3\nbo$2bo$4o!\n' >wide.rle
refused 64 "morvane_batch: --size takes a whole number from 1 to 1000, not '1001'" --size 1001 --png out/p.png
refused 64 "morvane_batch: The following argument was not expected: --colour (see --help)" --colour --png out/p.png
refused 65 "morvane_batch: wide.rle:2:8: a run of 4 cells from column 1 passes the width x = 3" \
  --pattern wide.rle --rle out/w.rle
refused 65 "morvane_batch: glider.rle: the pattern of 3 by 3 cells is larger than the 2 by 2 cells of the world" \
  --pattern glider.rle --size 2 --world plane --rle out/w.rle
refused 66 "morvane_batch: missing.rle: cannot open the pattern file" --pattern missing.rle --png out/p.png
# The picture cannot go into a folder that does not exist; the table before it would be
# written at the end of the run, and is not.
refused 73 "morvane_batch: out/no/p.png: cannot write the file: No such file or directory" \
  --seed 1 --size 40 --png out/no/p.png --csv out/c.csv --generations 10
mkdir -p out && mkdir out/taken.rle
got=0
"$program" --seed 1 --size 40 --generations 5 --rle out/taken.rle >/dev/null 2>stderr || got=$?
if [ "$got" -ne 73 ] || [ -n "$(find out -type f -print -quit)" ]; then
  fail "an RLE over a folder: status $got, files $(find out -type f)"
else
  passed=$((passed + 1))
fi

# A study ended by Ctrl+C: the runs finished stay in the summary, the rest are dropped at
# once, and no picture of a dropped run is left half written.
rm -rf out && mkdir out
"$program" --seed 5 --runs 400 --threads 2 --size 300 --png 'out/{run}.png' >summary 2>stderr &
pid=$!
for _ in $(seq 300); do
  [ "$(grep -vc '^#' summary || true)" -ge 2 ] && break
  sleep 0.1
done
start=$(date +%s%N)
kill -INT "$pid"
got=0
wait "$pid" || got=$?
took=$((($(date +%s%N) - start) / 1000000))
finished=$(grep -vc '^#' summary || true)
if [ "$got" -ne 130 ]; then
  fail "Ctrl+C: status $got, not 130: $(cat stderr)"
elif ! grep -qx "# interrupted: $finished of 400 runs finished" summary; then
  fail "Ctrl+C: the summary does not close on its $finished runs: $(tail -n 3 summary)"
elif ! grep -qx "# stagnated: [0-9]* of $finished runs" summary; then
  fail "Ctrl+C: no distribution of the $finished runs: $(tail -n 3 summary)"
elif [ "$(find out -name '*.png' | wc -l)" -ne "$finished" ] || [ -n "$(find out -name '*tmp*')" ]; then
  fail "Ctrl+C: $(find out | wc -l) files for $finished runs: $(ls out | head)"
elif [ "$took" -gt 2000 ]; then
  fail "Ctrl+C: the program took $took ms to end"
else
  passed=$((passed + 1))
fi

# The progress line: on stderr when it is a terminal, never otherwise.
"$program" --seed 2 --runs 6 --size 100 >/dev/null 2>stderr
if [ -s stderr ]; then
  fail "progress on a stderr that is no terminal: $(cat stderr)"
else
  passed=$((passed + 1))
fi
if command -v script >/dev/null; then
  script -qec "'$program' --seed 2 --runs 60 --size 200 --threads 1 2>&1 >/dev/null" typescript >/dev/null
  if ! grep -q 'runs, [0-9]* generations/s' typescript; then
    fail "no progress line on a terminal: $(tr '\r' '\n' <typescript | head -n 3)"
  else
    passed=$((passed + 1))
  fi
fi

"$program" --help >help
if ! grep -q -- '--histogram' help; then
  fail "--help lists no --histogram"
else
  passed=$((passed + 1))
fi
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
