#!/usr/bin/env bash
# Configures and builds morvane into a build folder.
#   scripts/build.sh [--emcmake] [--target NAME]... [BUILD_DIR] [extra cmake arguments...]
# --emcmake configures through emscripten's emcmake (the WebAssembly build); --target
# builds only the targets named, not all. Where ccache is installed
# (scripts/install-deps.sh installs it), it launches the compilers, with its cache in
# its default per-user folder: a later build on the same machine, in any build folder,
# recompiles only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
configure=(cmake)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --emcmake) configure=(emcmake cmake); shift ;;
    --target) targets+=(--target "$2"); shift 2 ;;
    *) break ;;
  esac
done
dir=${1:-"$root/build"}
shift || true
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "== configuring $dir"
"${configure[@]}" -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
echo "== building $dir"
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
