#!/usr/bin/env bash
# Makes the release packages in out/packages/:
#   morvane_<version>_amd64.deb       the four programs (Depends: the libraries they load)
#   morvane-dev_<version>_amd64.deb   the display library: archive, headers, CMake package,
#                                     pkg-config file, guide and examples
#   morvane-<version>-win64.zip       64-bit Windows: the .exe files, the library, headers,
#   morvane-<version>-win32.zip       guide, examples, README (32-bit likewise)
#   morvane-<version>-web.zip         the library for web pages (emscripten): archive, headers,
#                                     CMake package with morvane_add_web_page(), page template,
#                                     guide, examples, README
# from the build folders build, build-win64 and build-win32 (configured here when missing),
# and build-web (scripts/build-web.sh, which also builds the examples against the zip).
#   scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/out/packages"
echo "== checking the Debian packages packaging needs (scripts/install-deps.sh --packaging)"
"$root/scripts/install-deps.sh" --packaging
mkdir -p "$out"
# The targets a package holds.
targets=(morvane morvane_display morvane_display2 morvane_batch morvane_display_bundle)
for dir in build build-win64 build-win32; do
  if [ ! -f "$root/$dir/CMakeCache.txt" ]; then
    echo "== configuring $dir"
    case "$dir" in
      build) cmake -S "$root" -B "$root/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null ;;
      build-win64) arch=x86_64 ;;&
      build-win32) arch=i686 ;;&
      build-win*)
        cmake -S "$root" -B "$root/$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" \
          -DCMAKE_BUILD_TYPE=Release -DMORVANE_WERROR=ON >/dev/null ;;
    esac
  fi
  echo "== building the programs and the library in $dir"
  cmake --build "$root/$dir" -j"$(nproc)" --target "${targets[@]}" >/dev/null
  echo "== packing $dir"
  work=$(mktemp -d)
  (cd "$root/$dir" && cpack -B "$work" >/dev/null)
  for package in "$work"/*.deb "$work"/*.zip; do
    [ -e "$package" ] || continue
    mv "$package" "$out/"
    echo "   $out/$(basename "$package") ($(du -h "$out/$(basename "$package")" | cut -f1))"
  done
  rm -rf "$work"
done
echo "== the web build and its zip (scripts/build-web.sh)"
MORVANE_WEB_BUILD="$root/build-web" "$root/scripts/build-web.sh" >/dev/null
for zip in "$root"/build-web/package/*.zip; do
  cp "$zip" "$out/"
  echo "   $out/$(basename "$zip") ($(du -h "$zip" | cut -f1))"
done
