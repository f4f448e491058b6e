#!/usr/bin/env bash
# Checks what users install, from the build folders scripts/test.sh made (build,
# build-win64, build-win32):
#  - Linux: `cmake --install` into a fresh prefix; the examples configured out of tree
#    with find_package(morvane) and built, one of them also with pkg-config; each run on
#    a virtual screen and checked from screenshots (tests/e2e/examples_test.cpp).
#  - The Debian packages (scripts/package.sh) installed with dpkg; an example built
#    against them from /usr alone, morvane_display run from /usr/bin and checked,
#    morvane_batch run from /usr/bin; removed.
#  - 64-bit Windows: the same fresh prefix and examples, built with the mingw compiler
#    and run under Wine; the zip holds its files, morvane_display.exe from the unpacked
#    zip runs, and morvane_batch.exe from it writes the summary of the .deb's.
#  - 32-bit Windows: the same under 32-bit Wine, through scripts/i386-run.sh (natively,
#    or under qemu-i386 where the kernel executes no 32-bit x86 code).
#  - The web zip holds its files (the examples built against it run in their pages in
#    scripts/test-web.sh).
#   scripts/test-install.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
e2e="$root/build/tests/e2e/examples_e2e_test"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/CMakeCache.txt")

echo "== making the release packages (scripts/package.sh)"
"$root/scripts/package.sh"
packages="$root/out/packages"

# Checks with the end-to-end test binary on an X display, started through the command
# in the array `run` if any: run_checks FILTER [VAR=VALUE...]. GoogleTest passes a filter
# that selects nothing, so each pattern before the filter's "-" must select a test.
run=()
run_checks() {
  local filter=$1 pattern patterns listed excluded=""
  shift
  [[ $filter == *-* ]] && excluded="-${filter#*-}"
  IFS=: read -ra patterns <<<"${filter%%-*}"
  for pattern in "${patterns[@]}"; do
    listed=$("$e2e" --gtest_list_tests --gtest_filter="$pattern$excluded")
    if ! grep -q '^  ' <<<"$listed"; then
      echo "test-install.sh: no test of $(basename "$e2e") is named $pattern$excluded" >&2
      exit 1
    fi
  done
  env "$@" "$root/scripts/with-x.sh" "${run[@]}" "$e2e" --gtest_filter="$filter" --gtest_brief=1
}

# Installs build folder $1 into a fresh prefix $2.
install_fresh() {
  echo "== cmake --install $(basename "$1") into a fresh prefix"
  cmake --install "$1" --prefix "$2" >/dev/null
}

# Configures and builds the examples in $1 against the morvane package in $2 (empty:
# where the system keeps packages), with any further cmake arguments.
build_examples() {
  local dir=$1 config=$2
  shift 2
  echo "== building the examples out of tree against ${config:-the packages installed on the system}"
  cmake -S "$root/examples" -B "$dir" -DCMAKE_BUILD_TYPE=Release ${config:+-Dmorvane_DIR="$config"} "$@" \
    >/dev/null
  cmake --build "$dir" -j"$(nproc)" >/dev/null
}

# Fails unless zip $1 lists every file that follows.
check_zip() {
  local zip=$1 listing
  shift
  listing=$(unzip -Z1 "$zip")
  for file in "$@"; do
    grep -qx "$file" <<<"$listing" || { echo "$(basename "$zip") lacks $file" >&2; exit 1; }
  done
  echo "   $(basename "$zip") holds its $# files"
}

# Builds examples/moving_box.cpp as $1 with pkg-config, the .pc file taken from $2.
build_with_pkg_config() {
  echo "== building moving_box with pkg-config ($2)"
  mkdir -p "$(dirname "$1")"
  # No -std=c++20 here: the package's flags carry it.
  g++ -O2 -o "$1" "$root/examples/moving_box.cpp" \
    $(PKG_CONFIG_PATH="$2" pkg-config --cflags --libs morvane-display)
}

# Linux: a fresh prefix, the examples through find_package (and one through pkg-config).
prefix="$work/prefix"
install_fresh "$root/build" "$prefix"
build_examples "$work/examples" "$prefix/lib/cmake/morvane"
build_with_pkg_config "$work/pc-prefix/moving_box" "$prefix/lib/pkgconfig"
echo "== running the examples on a virtual screen"
run_checks 'ExampleTest.*:-*Installed*' MORVANE_EXAMPLES_DIR="$work/examples"

# The Debian packages: installed, used from /usr alone, removed.
echo "== installing the Debian packages with dpkg"
remove_debs() { dpkg -r morvane morvane-dev >/dev/null 2>&1 || true; }
trap 'remove_debs; rm -rf "$work"' EXIT
dpkg -i "$packages/morvane_${version}_amd64.deb" "$packages/morvane-dev_${version}_amd64.deb" >/dev/null
for package in morvane morvane-dev; do
  copyright=/usr/share/doc/$package/copyright
  grep -qx 'License: Zlib' "$copyright" && dpkg -S "$copyright" | grep -q "^$package:" ||
    { echo "$package carries no zlib licence in $copyright" >&2; exit 1; }
done
echo "   both packages carry their copyright file (zlib licence)"
build_examples "$work/examples-deb" ""
build_with_pkg_config "$work/pc-deb/moving_box" /usr/lib/pkgconfig
echo "== running /usr/bin/morvane_display and moving_box built with pkg-config"
run_checks '*Installed*:*MovingBox*' MORVANE_PROGRAM=/usr/bin/morvane_display \
  MORVANE_EXAMPLES_DIR="$work/pc-deb"
echo "== running /usr/bin/morvane_batch"
batch_args=(--seed 1 --runs 3 --size 50 --png "$work/batch-{run}.png")
/usr/bin/morvane_batch "${batch_args[@]}" >"$work/batch-deb.txt"
[ "$(grep -vc '^#' "$work/batch-deb.txt")" -eq 3 ] && [ -s "$work/batch-2.png" ] && [ -s /usr/share/doc/morvane/batch.md ] ||
  { echo "/usr/bin/morvane_batch gave no summary of its 3 runs, or its guide is missing" >&2; exit 1; }
echo "   3 runs summed up, their pictures written; its guide installed"
echo "== removing the Debian packages"
remove_debs
trap 'rm -rf "$work"' EXIT

# Windows: fresh prefixes, the examples cross-built, the zips.
zip_files() {  # the files every zip holds, under its top folder $1
  local top=$1
  printf '%s\n' "$top/README.md" "$top/LICENSE" "$top/bin/morvane.exe" "$top/bin/morvane_display.exe" \
    "$top/bin/morvane_display2.exe" "$top/bin/morvane_batch.exe" "$top/lib/libmorvane_display.a" \
    "$top/lib/cmake/morvane/morvaneConfig.cmake" "$top/lib/cmake/morvane/mingw.cmake" \
    "$top/lib/cmake/morvane/mingw-x86_64.cmake" "$top/lib/cmake/morvane/mingw-i686.cmake" \
    "$top/lib/pkgconfig/morvane-display.pc" \
    "$top/include/morvane/display.h" "$top/include/morvane/platform.h" \
    "$top/include/morvane/runtime/runtime_error.h" "$top/share/doc/morvane/display.md" \
    "$top/share/doc/morvane/reference.md" "$top/share/doc/morvane/batch.md" \
    "$top/share/doc/morvane/examples/moving_box.cpp" "$top/share/doc/morvane/examples/wheel_zoom.cpp"
}
for arch in x86_64 i686; do
  case "$arch" in
    x86_64) dir=build-win64 system=win64 run=() ;;
    i686) dir=build-win32 system=win32 run=("$root/scripts/i386-run.sh") ;;
  esac
  prefix="$work/prefix-$system"
  install_fresh "$root/$dir" "$prefix"
  # With the toolchain file the package carries, as the guide's recipe has it.
  build_examples "$work/examples-$system" "$prefix/lib/cmake/morvane" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/morvane/mingw-$arch.cmake"
  top="morvane-$version-$system"
  mapfile -t expected < <(zip_files "$top")
  check_zip "$packages/$top.zip" "${expected[@]}"
  "${run[@]}" "$root/scripts/wine-run.sh" --check "$system"
  wineprefix="$root/$dir/wineprefix"
  unzip -q "$packages/$top.zip" -d "$work/unzipped"
  echo "== running the $system examples, and morvane_display.exe from the unpacked zip, under Wine"
  run_checks 'ExampleTest.*' MORVANE_EXAMPLES_DIR="$work/examples-$system" \
    MORVANE_PROGRAM="$work/unzipped/$top/bin/morvane_display" MORVANE_E2E_WINEPREFIX="$wineprefix"
  # Wine's server outlives its programs and belongs to this X display: end it with it.
  "${run[@]}" env WINEPREFIX="$wineprefix" wineserver -k 2>/dev/null || true
  echo "== morvane_batch.exe from the unpacked zip under Wine: the summary of the .deb's"
  "$root/scripts/with-x.sh" "${run[@]}" bash -c '"$@"; status=$?; WINEPREFIX=$2 wineserver -k 2>/dev/null; exit $status' \
    _ "$root/scripts/wine-run.sh" "$wineprefix" "$work/unzipped/$top/bin/morvane_batch.exe" --seed 1 --runs 3 \
    --size 50 >"$work/batch-$system.txt"
  cmp "$work/batch-deb.txt" "$work/batch-$system.txt"
done
# The web zip: the library, its CMake package with the page function, the page template.
top="morvane-$version-web"
check_zip "$packages/$top.zip" "$top/README.md" "$top/LICENSE" "$top/lib/libmorvane_display.a" \
  "$top/lib/morvane/web_driver.js" "$top/lib/morvane/return_address.js" \
  "$top/lib/cmake/morvane/morvaneConfig.cmake" \
  "$top/lib/cmake/morvane/morvane_web.cmake" "$top/share/morvane/web/program.html" \
  "$top/share/morvane/web/page.js" "$top/share/morvane/web/morvane.css" \
  "$top/include/morvane/display.h" "$top/include/morvane/platform.h" \
  "$top/include/morvane/runtime/runtime_error.h" "$top/share/doc/morvane/display.md" \
  "$top/share/doc/morvane/examples/moving_box.cpp"
echo "== install checks passed"
