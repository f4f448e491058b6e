#!/usr/bin/env bash
# scripts/bench-table.awk on the figures of tests/scripts/bench-figures: each row checked
# holds the figures, ratio and goal worked out by hand from them, a kernel or a build
# not measured says so, and awk reports nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
figures=$here/bench-figures
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
failed=0
table=$(awk -v seconds=20 -f "$here/../../scripts/bench-table.awk" "$figures/notrun" "$figures/engine" \
  "$figures/batch" "$figures/programs" "$figures/memory" 2>"$errors") || failed=1
if [ -s "$errors" ] || [ "$failed" -ne 0 ]; then
  echo "FAILED: awk said: $(cat "$errors")"
  failed=1
fi

# check FIGURE 'PRODUCTION|REFERENCE|RATIO|GOAL': the row of FIGURE holds these fields.
check() {
  local got
  got=$(awk -F'|' -v figure="$1" '
    { name = $2; gsub(/^ +| +$/, "", name) }
    name == figure {
      out = ""
      for (i = 3; i <= 6; i++) { field = $i; gsub(/^ +| +$/, "", field); out = out (i > 3 ? "|" : "") field }
      print out
    }' <<<"$table")
  if [ "$got" = "$2" ]; then
    echo "ok: $1: $got"
  else
    echo "FAILED: $1: '$got', not '$2'"
    failed=1
  fi
}

check "engine pass GRO 1000 (wrap,step,count,commit)" "10.6 us|5300 us|500.0x|<= 15 us"
check "colouring GRO 1000 (ref: literal scan)" "0.180 ms|20.0 ms|111.1x|<= 0.15 ms"
check "world pass GRO 1000, native avx2 (ref: native generic)" "21.4 us|34.5 us|0.62x|<= 24 us"
check "world pass GRO 1000, wasm simd128 (ref: native generic)" "35.9 us|34.5 us|1.04x|<= 1.00x"
check "world pass GRO 1000, wasm generic (ref: native generic)" "not run|34.5 us|-|<= 2.00x"
check "batch census generation GRO 1000 (ref: generation + colouring)" "250 us|242 us|1.03x|<= 1.00x"
check "batch runs/s, 16 soups GRO 200, 2 threads (ref: 1 thread)" "19 /s|10 /s|1.90x|>= 1.8x on 2 cores"
check "morvane_display CPU per pass (ref: pass time)" "96 us|1111 us|9%|<= 54 us"
check "morvane_display2 passes (ref: pause only)" "650 /s|940 /s|69%|>= 90%"
check "morvane_display2 CPU per pass (ref: pass time)" "330 us|1538 us|21%|<= 100 us"
check "win64 Wine: morvane_display2 passes (ref: pause only)" "460 /s|1000 /s|46%|>= 90%"
check "win32 (i686) Wine: program figures" "not run: no 32-bit execution here|||"
check "morvane_display2 peak memory (ref: RSS 3 s -> 20 s)" "10.7 MiB|10.0 -> 10.1||flat"
exit "$failed"
