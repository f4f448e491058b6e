#!/usr/bin/env bash
# Builds morvane for WebAssembly (emscripten) and a folder of web pages: one page per
# program, the display library's release for the web (morvane-<version>-web.zip: the
# archive, headers, CMake package, page template), the examples built out of tree
# against that zip with a page each, and an index page linking them all.
#   scripts/build-web.sh [OUT_DIR]   (default: build-web/site)
# The zip is left in BUILD/package/, the examples' build in BUILD/examples/ (BUILD:
# $MORVANE_WEB_BUILD, default build-web). Serve the folder with scripts/serve-web.sh
# (the pages need its headers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build-web/site"}
build=${MORVANE_WEB_BUILD:-"$root/build-web"}
programs=(morvane morvane_display morvane_display2)
examples=(moving_box mouse_paint wheel_zoom sprites frame_rate)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The programs with their pages (each beside its .js) and the library. Tests run under
# node, which runs an emscripten build only without its own fetch.
targets=()
for p in "${programs[@]}" morvane_display_bundle; do targets+=(--target "$p"); done
"$root/scripts/build.sh" --emcmake "${targets[@]}" "$build" -DCMAKE_BUILD_TYPE=Release \
  -DMORVANE_BENCH=OFF "-DMORVANE_TESTS=${MORVANE_WEB_TESTS:-OFF}" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch"

echo "== packing the library for the web"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
top="morvane-$version-web"
rm -rf "$build/package"
(cd "$build" && cpack -B "$build/package" >/dev/null)
rm -rf "$build/package/_CPack_Packages"
(cd "$build/package" && cmake -E tar xf "$top.zip")
echo "   $build/package/$top.zip ($(du -h "$build/package/$top.zip" | cut -f1))"

echo "== building the examples out of tree against $top.zip"
emcmake cmake -S "$root/examples" -B "$build/examples" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -Dmorvane_DIR="$build/package/$top/lib/cmake/morvane" \
  '-DMORVANE_EXAMPLES_HOME=<a href="index.html">morvane</a> /&nbsp;' >/dev/null
cmake --build "$build/examples" -j"$(nproc)"

# The site: every page with its program and assets, and the index.
mkdir -p "$out"
shopt -s nullglob
for folder in "${programs[@]/#/$build/programs/}" "$build/examples"; do
  cp "$folder"/*.html "$folder"/*.js "$folder"/*.wasm "$folder"/*.css "$out/"
done
cp "$build/programs/index.html" "$out/"
for page in "${programs[@]}" "${examples[@]}"; do
  [ -f "$out/$page.html" ] || { echo "build-web.sh: no page $page.html" >&2; exit 1; }
done
echo "web pages: $out (serve them with scripts/serve-web.sh)"
