#!/usr/bin/env bash
# Builds the benchmarks and the programs and prints one table: each speed
# figure with the production value, the reference value measured in the same
# run, and their ratio; then the programs' memory.
#   scripts/bench.sh [BUILD_DIR]        (default: build-bench; the Windows builds
#                                        go to BUILD_DIR-win64 and BUILD_DIR-win32)
# Engine figures are medians of 5 runs of bench/engine_bench (CPU time), morvane_batch's
# of bench/batch_bench (CPU time; its studies in real time); the
# engine's world pass at GRO 1000 on each kernel the CPU runs, and the same pass
# built with emscripten into BUILD_DIR-web (bench/engine_rate, the web build's
# Release options) on each WebAssembly kernel under node, are medians of 5 runs in
# process CPU time (node's for WebAssembly), set against the native generic kernel.
# Program
# pass rates are medians of 3 spans of 2 s (the windowed programs': of 1200 passes, the
# same generations on every machine), each from the same seeded world, that
# drive the programs' own front ends in-process on the programs' own backend, one
# program per process, under an X display (Xvfb when there is none): on Linux
# bench/programs_bench (Google Benchmark) on SDL2; under Wine
# bench/programs_rate.exe of each Windows build on the real Win32 services, beside
# a bare pause loop and the engine alone in the same Wine. With each windowed
# program's rate comes its process's CPU time per pass (all threads, user plus
# system: getrusage, GetProcessTimes). Memory is read from the programs themselves,
# each run for MORVANE_MEMORY_SECONDS (default 20) seconds.
# The figures read stay in BUILD_DIR/figures; scripts/bench-table.awk makes the table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build-bench"}
# Progress goes to stderr; the table alone to stdout.
say() { echo "== $*" >&2; }
say "checking the Debian packages needed (scripts/install-deps.sh)"
"$root/scripts/install-deps.sh"
say "configuring and building the benchmarks and the programs in $dir"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_TESTS=OFF -DMORVANE_BENCH=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target engine_bench programs_bench batch_bench morvane morvane_display morvane_display2 >/dev/null
out=$dir/figures  # kept: the table can be made again from them
rm -rf "$out"
mkdir -p "$out"

# Median rows of Google Benchmark's CSV output as "name cpu_time unit
# items_per_second cpu_per_pass" (items per second are per real second for the
# programs, which also pause; cpu_per_pass, the programs' CPU seconds per pass, is 0
# for the engine).
medians() {
  awk -F, '
    /^name,/ { gsub(/"/, ""); for (i = 1; i <= NF; i++) col[$i] = i; next }
    /_median"?,/ {
      gsub(/"/, "", $1); sub(/_median$/, "", $1); sub(/\/(real|process)_time$/, "", $1)
      sub(/\/iterations:[0-9]+$/, "", $1)
      cpu = ("cpu_per_pass" in col) ? $col["cpu_per_pass"] : 0
      print $1, $col["cpu_time"], $col["time_unit"], $col["items_per_second"] + 0, cpu + 0
    }'
}
# Median rows of programs_rate's and engine_rate's lines "NAME RATE [CPU]" as
# "NAME 0 us RATE CPU".
rate_medians() {
  awk '
    function median(list,   a, n, i, j, t) {
      n = split(list, a, " ")
      for (i = 2; i <= n; i++)
        for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { rates[$1] = rates[$1] " " $2; cpus[$1] = cpus[$1] " " ($3 + 0) }
    END { for (k in rates) print k, 0, "us", median(rates[k]), median(cpus[k]) }'
}
say "engine benchmarks (5 runs)"
"$dir/bench/engine_bench" --benchmark_filter='^(WorldPass|Colour)(Engine|Oracle)/1000$|^WorldPassKernel/' \
  --benchmark_repetitions=5 --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null | medians >"$out/engine"
say "morvane_batch benchmarks (5 runs)"
"$dir/bench/batch_bench" --benchmark_repetitions=5 --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null |
  medians >"$out/batch"
say "building the engine for WebAssembly in $dir-web"
"$root/scripts/build.sh" --emcmake --target engine_rate "$dir-web" -DCMAKE_BUILD_TYPE=Release \
  -DMORVANE_BENCH=ON -DMORVANE_TESTS=OFF >/dev/null
say "the engine's world pass in WebAssembly under node (5 runs)"
node --no-experimental-fetch "$dir-web/bench/engine_rate.js" 0.5 5 | rate_medians |
  sed 's|^|wasm-|' >>"$out/engine"
programs() {  # one program's benchmarks per process (one window each), names prefixed with $2
  say "pass rates of the program benchmarks $1 (3 runs)"
  "$root/scripts/with-x.sh" "$dir/bench/programs_bench" --benchmark_filter="$1" \
    --benchmark_repetitions=3 --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null |
    medians | sed "s|^|$2:|"
}
{
  programs '^Morvane(EngineOnly)?/' m
  programs '^(MorvaneDisplay|PauseOnly)/' d
  programs '^(MorvaneDisplay2|PauseOnly)/' d2
} >"$out/programs"

# The same figures from each Windows build under Wine of its word size, as rows of
# the same form, names prefixed with win64/win32 and the program's prefix above.
# A build whose Wine cannot run here gets one "not run" line with the reason.
for arch in win64 win32; do
  case "$arch" in win64) machine=x86_64 ;; win32) machine=i686 ;; esac
  status=0
  reason=$("$root/scripts/wine-run.sh" --check "$arch" 2>&1) || status=$?
  if [ "$status" -eq 3 ]; then
    echo "$arch not run: no 32-bit execution here" >>"$out/notrun"
    continue
  elif [ "$status" -ne 0 ]; then
    echo "$arch not run: ${reason#wine-run.sh: }" >>"$out/notrun"
    continue
  fi
  "$root/scripts/build-windows.sh" "$machine" "$dir-$arch" -DMORVANE_TESTS=OFF >/dev/null
  "$root/scripts/with-x.sh" bash -c '
    root=$1 build=$2 arch=$3
    prefix=$build/wineprefix
    "$root/scripts/wine-run.sh" --start "$prefix" "$arch"
    trap "WINEPREFIX=$prefix wineserver -k 2>/dev/null || true" EXIT
    rate() { "$root/scripts/wine-run.sh" "$prefix" "$build/bench/programs_rate.exe" 2 3 "$@"; }
    rate Morvane/0 Morvane/1 MorvaneEngineOnly/0 MorvaneEngineOnly/1 | sed "s|^|$arch-m:|"
    rate MorvaneDisplay PauseOnly | sed "s|^|$arch-d:|"
    rate MorvaneDisplay2 PauseOnly | sed "s|^|$arch-d2:|"
  ' _ "$root" "$dir-$arch" "$arch" | tr -d '\r' | rate_medians >>"$out/programs"
done
touch "$out/notrun"

# Peak and late resident memory of each program run on its own.
seconds=${MORVANE_MEMORY_SECONDS:-20}
for program in morvane morvane_display morvane_display2; do
  say "memory of $program (${seconds}s)"
  "$root/scripts/with-x.sh" bash -c '
    "$1" & pid=$!
    sleep 3; early=$(awk "/VmRSS/ { print \$2 }" /proc/$pid/status)
    sleep "$2"
    late=$(awk "/VmRSS/ { print \$2 }" /proc/$pid/status)
    peak=$(awk "/VmHWM/ { print \$2 }" /proc/$pid/status)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo "$3 $early $late $peak"
  ' _ "$dir/programs/$program/$program" "$((seconds - 3))" "$program"
done >"$out/memory"

awk -v seconds="$seconds" -f "$root/scripts/bench-table.awk" \
  "$out/notrun" "$out/engine" "$out/batch" "$out/programs" "$out/memory"
echo "($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); engine: CPU time (per kernel: the process's; ratio: its time / native generic's; wasm: node $(node --version)); programs: passes per real second and process CPU time (all threads, user + system) per pass, in-process front ends on SDL2 under X (Linux) and on the Win32 services under Wine (winNN))"
