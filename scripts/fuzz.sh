#!/usr/bin/env bash
# Fuzzes: builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in a build of their own, replays a target's corpus as that
# build's test, then fuzzes the target from its corpus for SECONDS seconds and says how
# many inputs it added, and where, with the inputs run per second. The targets:
# display_fuzz (the window library, tests/fuzz/display_fuzz.cpp, corpus tests/fuzz/corpus)
# and rle_fuzz (morvane_batch's RLE reader, tests/fuzz/rle_fuzz.cpp, corpus
# tests/fuzz/rle_corpus).
# Only the corpus of the target fuzzed is replayed.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR] [TARGET]  (default: 600 s in build-fuzz, display_fuzz)
# New inputs go to BUILD_DIR/new-corpus (emptied first); an input that reached a fault
# goes to BUILD_DIR/artifacts/ and the command fails, showing the end of the fuzzer's
# report. Once the fault is mended, keep that input in the target's corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
dir=${2:-"$root/build-fuzz"}
target=${3:-display_fuzz}
case "$target" in
  display_fuzz) corpus=$root/tests/fuzz/corpus max_len=2048 ;;
  rle_fuzz) corpus=$root/tests/fuzz/rle_corpus max_len=4096 ;;
  *) echo "fuzz.sh: TARGET is display_fuzz or rle_fuzz, not $target" >&2; exit 2 ;;
esac
# libFuzzer takes a time of 0 as no bound at all.
[ "$seconds" -gt 0 ] || { echo "fuzz.sh: SECONDS must be 1 or more" >&2; exit 2; }
"$root/scripts/build.sh" --target display_fuzz --target rle_fuzz "$dir" -DCMAKE_CXX_COMPILER=clang++ \
  -DMORVANE_FUZZ=ON -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF
echo "== replaying ${corpus#"$root"/}"
ctest --test-dir "$dir" --output-on-failure --no-tests=error -R "^${target}_corpus\$"
echo "== fuzzing $target for $seconds s"
new=$dir/new-corpus
rm -rf "$new"
mkdir -p "$new" "$dir/artifacts"
# Inputs of up to max_len bytes from the start (-len_control=0): a sequence of calls needs
# some length to reach the window's later states, a pattern some rows. Each input is run in
# well under a second; 30 s is a hang.
# The run fails, as the replay does, when it calls too little of the library
# (DISPLAY_FUZZ_EXPECT_REACH: tests/fuzz/display_fuzz.cpp).
status=0
DISPLAY_FUZZ_EXPECT_REACH=1 "$dir/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -len_control=0 \
  -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
  "$new" "$corpus" >"$dir/fuzz.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$dir/fuzz.log"
  if grep -q '^display_fuzz: FAILED' "$dir/fuzz.log"; then
    echo "fuzz.sh: the fuzzing called too little of the library (above)" >&2
  else
    echo "fuzz.sh: a fault was found; its input is in $dir/artifacts/" >&2
  fi
  exit "$status"
fi
grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|display_fuzz:)' "$dir/fuzz.log" || true
awk -v seconds="$seconds" '/^display_fuzz: [0-9]+ calls/ { printf "%.0f calls/s\n", $2 / seconds }' \
  "$dir/fuzz.log"
echo "== $(find "$new" -type f | wc -l) new inputs, in $new"
