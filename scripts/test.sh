#!/usr/bin/env bash
# Installs what is missing, builds morvane and runs every test: once in a
# normal build and once more under AddressSanitizer + UndefinedBehaviorSanitizer.
# Tests that need windows run on an X display (scripts/with-x.sh). The Windows
# builds come too: the 64-bit build's tests run under 64-bit Wine, the 32-bit
# build's under 32-bit Wine, and the Linux build's end-to-end tests run both builds'
# programs. A machine that cannot run 64-bit Wine fails the command at once, saying
# why. A machine whose kernel executes no 32-bit x86 code (some run with the kernel's
# IA-32 emulation off) still builds the 32-bit build with its tests, but cannot run
# them: the command says so before the stages and again as its last line, and fails
# when MORVANE_REQUIRE_WIN32=1 asks for that stage.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/wine-run.sh" --check win64
win32_status=0
"$root/scripts/wine-run.sh" --check win32 || win32_status=$?
if [ "$win32_status" -eq 3 ] && [ "${MORVANE_REQUIRE_WIN32:-0}" != 1 ]; then
  win32_build=""
  echo "test.sh: the 32-bit Windows build is built here but its tests and programs are NOT RUN"
elif [ "$win32_status" -ne 0 ]; then
  exit "$win32_status"
else
  win32_build="$root/build-win32"
fi
"$root/scripts/build-windows.sh" i686 "$root/build-win32" -DMORVANE_TESTS=ON
"$root/scripts/build-windows.sh" x86_64 "$root/build-win64" -DMORVANE_TESTS=ON
"$root/scripts/build.sh" "$root/build" -DMORVANE_TESTS=ON -DMORVANE_BENCH=ON \
  -DMORVANE_WINDOWS_BUILD="$root/build-win64" -DMORVANE_WINDOWS32_BUILD="$win32_build"
"$root/scripts/build.sh" "$root/build-asan" -DMORVANE_SANITIZE=ON -DMORVANE_TESTS=ON -DMORVANE_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Each stage has an X display of its own. The Wine prefixes a stage uses are made and
# their servers started on that display before its tests, each within its own bound;
# they end with the stage.
end_wine() {
  for build in build-win64 build-win32; do
    WINEPREFIX="$root/$build/wineprefix" wineserver -k 2>/dev/null || true
  done
}
trap end_wine EXIT
# Runs the tests of build folder $1 after starting the Wine prefixes of the rest
# (ARCH:BUILD, ARCH win32 or win64).
stage() {
  local dir=$1
  shift
  echo "== tests in $dir"
  local start=$SECONDS
  "$root/scripts/with-x.sh" bash -c '
    root=$1 dir=$2
    shift 2
    for wine; do
      arch=${wine%%:*} prefix=$root/${wine#*:}/wineprefix
      status=0
      timeout 600 "$root/scripts/wine-run.sh" --start "$prefix" "$arch" || status=$?
      if [ "$status" -eq 124 ]; then
        echo "test.sh: the Wine prefix $prefix was not ready within 600 s" >&2
      fi
      [ "$status" -eq 0 ] || exit "$status"
    done
    exec ctest --test-dir "$root/$dir" --output-on-failure -j2 --timeout 300' \
    bash "$root" "$dir" "$@"
  echo "== tests in $dir: $((SECONDS - start)) s"
  end_wine
}
stage build-win64 win64:build-win64
if [ -n "$win32_build" ]; then
  stage build-win32 win32:build-win32
  stage build win64:build-win64 win32:build-win32
else
  stage build win64:build-win64
fi
stage build-asan
"$root/scripts/test-install.sh"
"$root/scripts/test-web.sh"  # the WebAssembly build: unit tests under node, the pages in headless Chromium
if [ -z "$win32_build" ]; then
  echo "test.sh: NOT RUN: the 32-bit Windows build's tests and programs (this machine executes no 32-bit x86 code)"
fi
