#!/usr/bin/env bash
# Builds a program of one's own for a web page exactly as the guide (docs/display.md, "In
# a web page") says, against the unpacked web zip, in a clean shell (nothing set but PATH
# and an empty HOME, as a user's fresh login): the guide's two commands as written, with
# the project's CMakeLists.txt made of the guide's lines, into WORK_DIR/build-web (no
# build type); then the same with the build type the guide asks for when tracing a
# run-time error to its line, into WORK_DIR/build-debug. tests/web/own_program_test.js
# then uses the pages.
#   guide_recipe_test.sh ZIP_DIR WORK_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
guide="$root/docs/display.md"

# The guide's web section, and its indented blocks one a file: block-1, block-2, ...
rm -rf "$work"
mkdir -p "$work/blocks" "$work/home" "$work/my_project"
awk -v out="$work/blocks/block-" -v text="$work/section.md" '
  /^## / { section = ($0 == "## In a web page") }
  !section { next }
  { print > text }
  /^    / { if (!inside) { inside = 1; ++n } print substr($0, 5) > (out n); next }
  { inside = 0 }
' "$guide"
commands="$work/blocks/block-1"
cmake_lines="$work/blocks/block-2"
for expected in "$commands:emcmake cmake" "$cmake_lines:morvane_add_web_page"; do
  grep -q "${expected#*:}" "${expected%%:*}" 2>/dev/null ||
    { echo "the guide's web section has no block with ${expected#*:} where this test looks" >&2; exit 1; }
done
# The option the guide adds to the emcmake command for line information.
traced=$(tr '\n' ' ' <"$work/section.md" |
  sed -n 's/.*add `\(-DCMAKE_BUILD_TYPE=[A-Za-z]*\)` to the `emcmake` command.*/\1/p')
[ -n "$traced" ] || { echo "the guide's web section names no build type for line information" >&2; exit 1; }

# The project: the lines every CMakeLists.txt has, then the guide's.
{
  echo "cmake_minimum_required(VERSION 3.25)"
  echo "project(my_project LANGUAGES CXX)"
  echo "add_executable(my_program my_program.cpp)"
  cat "$cmake_lines"
} >"$work/my_project/CMakeLists.txt"
cp "$root/tests/web/my_project/my_program.cpp" "$work/my_project/"

# Runs the commands of file $1 in $work, in a clean shell.
run_clean() {
  (cd "$work" && env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin \
    bash -euo pipefail "$1")
}

# The recipe as written (no build type), and with the line information the guide asks
# for when tracing a run-time error, into build-debug; the two side by side.
sed "s|<zip>|$zip|g" "$commands" >"$work/recipe.sh"
sed -e 's/ build-web\b/ build-debug/g' -e "/emcmake/s/\$/ $traced/" \
  -e "s|<zip>|$zip|g" "$commands" >"$work/recipe-debug.sh"
echo "== the guide's web recipe as written, in a clean shell:"
sed 's/^/   $ /' "$work/recipe.sh"
echo "   and the same into build-debug with $traced"
start=$(date +%s)
run_clean "$work/recipe.sh" >"$work/recipe.log" 2>&1 &
plain=$!
run_clean "$work/recipe-debug.sh" >"$work/recipe-debug.log" 2>&1 &
debug=$!
failed=0
wait "$plain" || { cat "$work/recipe.log"; echo "the guide's recipe failed" >&2; failed=1; }
wait "$debug" || { cat "$work/recipe-debug.log"; echo "the recipe with line information failed" >&2; failed=1; }
[ "$failed" -eq 0 ] || exit 1
echo "   both built in $(($(date +%s) - start)) s"

for dir in build-web build-debug; do
  for file in my_program.html my_program.js my_program.wasm my_program.worker.js page.js; do
    [ -f "$work/$dir/$file" ] || { echo "the recipe made no $dir/$file" >&2; exit 1; }
  done
done
echo "   pages: $work/build-web/my_program.html, $work/build-debug/my_program.html"
