#!/usr/bin/env bash
# The web stage of the test command: builds the programs, their pages, the web zip, the
# examples against it with their pages, and the unit tests for WebAssembly; runs the unit
# tests under node (ctest) and the pages end to end in headless Chromium
# (tests/web/pages_test.js for the programs, tests/web/examples_test.js for the examples,
# with puppeteer-core installed into tests/web from its lock file; it drives Debian's
# chromium and downloads no browser). Then what serve-web.sh sends (serve_test.js), and a
# program of one's own built by the guide's web recipe as written, in a clean shell
# (guide_recipe_test.sh), used in its page (own_program_test.js).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-web"
MORVANE_WEB_BUILD="$build" MORVANE_WEB_TESTS=ON "$root/scripts/build-web.sh" "$build/site"
cmake --build "$build" -j"$(nproc)"
echo "== web: unit tests under node"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j2 --timeout 600
echo "== web: pages in headless Chromium"
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
node "$root/tests/web/pages_test.js" "$build/site" "$build"
node "$root/tests/web/examples_test.js" "$build/site"
echo "== web: what serve-web.sh sends"
node "$root/tests/web/serve_test.js"
echo "== web: a program of one's own, built as the guide says, in its page"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
"$root/tests/web/guide_recipe_test.sh" "$build/package/morvane-$version-web" "$build/own"
node "$root/tests/web/own_program_test.js" "$build/own"
