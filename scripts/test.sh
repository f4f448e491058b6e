#!/usr/bin/env bash
# Installs what is missing, builds morvane and runs every test: once in a
# normal build and once more under AddressSanitizer + UndefinedBehaviorSanitizer.
# Tests that need windows run on an X display (scripts/with-x.sh). The Windows
# builds come too: the 64-bit build's tests run under 64-bit Wine, the 32-bit
# build's under 32-bit Wine, and the Linux build's end-to-end tests run both builds'
# programs. The stages that run 32-bit x86 programs (the 32-bit build's, the Linux
# build's) run through scripts/i386-run.sh: natively where the kernel executes 32-bit
# code, else in a private namespace where qemu-i386 runs it; the command says which
# in one line. A machine that cannot run 64-bit Wine, or cannot run 32-bit x86
# programs either way, fails the command at once, saying why.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
start_all=$SECONDS

# Runs "$@" as the step named $1, then prints its wall time and the CPU time of the
# processes it waited for: the command must stay under 30 minutes, and these figures
# show where its time goes.
timed() {
  local TIMEFORMAT="== $1: %0R s (CPU: %0U s user, %0S s system)"
  shift
  time "$@"
}

timed "installing what is missing" "$root/scripts/install-deps.sh"
"$root/scripts/wine-run.sh" --check win64
"$root/scripts/i386-run.sh" --check
"$root/scripts/i386-run.sh" "$root/scripts/wine-run.sh" --check win32
timed "building build-win32" "$root/scripts/build-windows.sh" i686 "$root/build-win32" -DMORVANE_TESTS=ON
timed "building build-win64" "$root/scripts/build-windows.sh" x86_64 "$root/build-win64" -DMORVANE_TESTS=ON
timed "building build" "$root/scripts/build.sh" "$root/build" -DMORVANE_TESTS=ON -DMORVANE_BENCH=ON \
  -DMORVANE_WINDOWS_BUILD="$root/build-win64" -DMORVANE_WINDOWS32_BUILD="$root/build-win32"
# clang builds the sanitized tests in half the time GCC takes.
timed "building build-asan" "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_CXX_COMPILER=clang++ \
  -DMORVANE_SANITIZE=ON -DMORVANE_TESTS=ON -DMORVANE_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Each stage has an X display of its own. The Wine prefixes a stage uses are made and
# their servers started on that display before its tests, each within its own bound
# (a server left by an earlier run, whose display is gone, is ended first); they end
# with the stage, in the namespace they were started in.
# Runs the tests of build folder $1 after starting the Wine prefixes of the rest
# (ARCH:BUILD, ARCH win32 or win64); with --i386 first, through scripts/i386-run.sh.
stage() {
  local run=()
  if [ "$1" = --i386 ]; then
    run=("$root/scripts/i386-run.sh")
    shift
  fi
  local dir=$1
  shift
  echo "== tests in $dir"
  timed "tests in $dir" "$root/scripts/with-x.sh" "${run[@]}" bash -c '
    root=$1 dir=$2
    shift 2
    end_wine() {
      for wine; do
        WINEPREFIX=$root/${wine#*:}/wineprefix wineserver -k 2>/dev/null || true
      done
    }
    end_wine "$@"
    trap "end_wine $*" EXIT
    for wine; do
      arch=${wine%%:*} prefix=$root/${wine#*:}/wineprefix
      status=0
      timeout 600 "$root/scripts/wine-run.sh" --start "$prefix" "$arch" || status=$?
      if [ "$status" -eq 124 ]; then
        echo "test.sh: the Wine prefix $prefix was not ready within 600 s" >&2
      fi
      [ "$status" -eq 0 ] || exit "$status"
    done
    ctest --test-dir "$root/$dir" --output-on-failure --no-tests=error -j2 --timeout 300' \
    bash "$root" "$dir" "$@"
}
stage build-win64 win64:build-win64
echo "== tests of scripts/wine-run.sh"
timed "tests of scripts/wine-run.sh" \
  "$root/scripts/with-x.sh" "$root/scripts/i386-run.sh" "$root/tests/scripts/wine_run_test.sh"
stage --i386 build-win32 win32:build-win32
# The qemu route taken on purpose, also where the kernel runs 32-bit x86 code itself.
echo "== the qemu route of scripts/i386-run.sh"
timed "the qemu route of scripts/i386-run.sh" \
  "$root/scripts/with-x.sh" "$root/tests/scripts/i386_qemu_test.sh" "$root/build-win32"
stage --i386 build win64:build-win64 win32:build-win32
stage build-asan
# The display library's fuzz target: corpus, then a minute; morvane_batch's RLE reader:
# corpus, then 10 s.
timed "fuzzing" "$root/scripts/fuzz.sh" 60 "$root/build-fuzz"
timed "fuzzing the RLE reader" "$root/scripts/fuzz.sh" 10 "$root/build-fuzz" rle_fuzz
timed "install checks" "$root/scripts/test-install.sh"
# The WebAssembly build: unit tests under node, the pages in headless Chromium.
timed "web" "$root/scripts/test-web.sh"
echo "== scripts/test.sh passed in $((SECONDS - start_all)) s"
