#!/usr/bin/env bash
# Fuzzes the window library: builds its fuzz target (tests/fuzz/display_fuzz.cpp; clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in a build of its own,
# replays the corpus tests/fuzz/corpus as that build's test, then fuzzes from the corpus
# for SECONDS seconds and prints the inputs it added, with the calls made per second.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]     (default: 600 s in build-fuzz)
# New inputs go to BUILD_DIR/new-corpus (emptied first); an input that reached a fault
# goes to BUILD_DIR/artifacts/ and the command fails, showing the end of the fuzzer's
# report. Once the fault is mended, keep that input in tests/fuzz/corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
dir=${2:-"$root/build-fuzz"}
# libFuzzer takes a time of 0 as no bound at all.
[ "$seconds" -gt 0 ] || { echo "fuzz.sh: SECONDS must be 1 or more" >&2; exit 2; }
"$root/scripts/build.sh" --target display_fuzz "$dir" -DCMAKE_CXX_COMPILER=clang++ \
  -DMORVANE_FUZZ=ON -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF
echo "== replaying tests/fuzz/corpus"
ctest --test-dir "$dir" --output-on-failure --no-tests=error
echo "== fuzzing for $seconds s"
new=$dir/new-corpus
rm -rf "$new"
mkdir -p "$new" "$dir/artifacts"
# Inputs of up to 2 KiB from the start (-len_control=0): a sequence of calls needs some
# length to reach the window's later states. Each input is run in well under a second;
# 30 s is a hang.
# The run fails, as the replay does, when it calls too little of the library
# (DISPLAY_FUZZ_EXPECT_REACH: tests/fuzz/display_fuzz.cpp).
status=0
DISPLAY_FUZZ_EXPECT_REACH=1 "$dir/tests/fuzz/display_fuzz" -max_total_time="$seconds" -max_len=2048 -len_control=0 \
  -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
  "$new" "$root/tests/fuzz/corpus" >"$dir/fuzz.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$dir/fuzz.log"
  if grep -q '^display_fuzz: FAILED' "$dir/fuzz.log"; then
    echo "fuzz.sh: the fuzzing called too little of the library (above)" >&2
  else
    echo "fuzz.sh: a fault was found; its input is in $dir/artifacts/" >&2
  fi
  exit "$status"
fi
grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|display_fuzz:)' "$dir/fuzz.log"
awk -v seconds="$seconds" '/^display_fuzz: [0-9]+ calls/ { printf "%.0f calls/s\n", $2 / seconds }' \
  "$dir/fuzz.log"
echo "== new inputs ($(find "$new" -type f | wc -l)), in $new:"
find "$new" -type f -printf '%f\n' | sort
