#!/usr/bin/env bash
# Builds the three programs for WebAssembly (emscripten) and a folder of web pages:
# one page per program and an index page linking them (configured and built through
# scripts/build.sh).
#   scripts/build-web.sh [OUT_DIR]   (default: build-web/site)
# Serve the folder with scripts/serve-web.sh (the pages need its headers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build-web/site"}
build=${MORVANE_WEB_BUILD:-"$root/build-web"}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emcc loads Debian's acorn module
programs=(morvane morvane_display morvane_display2)
declare -A about=(
  [morvane]="The Life engine in a palette graphics window the size of the screen's usable area: a 200 x 200 world, one pixel per cell, in the palette's colours, the status panel beside it."
  [morvane_display]="The Life engine in a 500 x 500 true-colour window of the display library, drawn pixel by pixel: a 200 x 200 world with the status panel beside it."
  [morvane_display2]="The Life engine in an 800 x 600 window of the display library, drawn through a 24-bit pixel buffer in one transfer per frame: a 600 x 600 world, without structure recognition."
)

# Tests run under node, which runs an emscripten build only without its own fetch.
targets=()
for p in "${programs[@]}"; do targets+=(--target "$p"); done
"$root/scripts/build.sh" --emcmake "${targets[@]}" "$build" -DCMAKE_BUILD_TYPE=Release \
  -DMORVANE_BENCH=OFF "-DMORVANE_TESTS=${MORVANE_WEB_TESTS:-OFF}" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch"

mkdir -p "$out"
pages="$root/programs/web"
cp "$pages/page.js" "$pages/morvane.css" "$out/"
list=""
for p in "${programs[@]}"; do
  cp "$build/programs/$p/$p".{js,wasm,worker.js} "$out/"
  sed -e "s|@PROGRAM@|$p|g" -e "s|@ABOUT@|${about[$p]}|g" "$pages/program.html" >"$out/$p.html"
  list+="<li><a href=\"$p.html\">$p</a>: ${about[$p]}</li>"$'\n'
done
awk -v list="$list" '{ if ($0 == "@PROGRAMS@") printf "%s", list; else print }' \
  "$pages/index.html" >"$out/index.html"
echo "web pages: $out (serve them with scripts/serve-web.sh)"
