#!/usr/bin/env bash
# Configures and builds morvane into a build folder.
#   scripts/build.sh [BUILD_DIR] [extra cmake arguments...]
# Where ccache is installed (scripts/install-deps.sh installs it), it launches the
# compilers, with its cache in its default per-user folder: a later build on the same
# machine, in any build folder, recompiles only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
shift || true
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "== configuring $dir"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
echo "== building $dir"
cmake --build "$dir" -j"$(nproc)"
