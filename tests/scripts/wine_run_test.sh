#!/usr/bin/env bash
# scripts/wine-run.sh --start on a fresh 32-bit prefix, then again on the same prefix:
# the first makes a 32-bit prefix and leaves its server running, the second succeeds
# and keeps that server. Then a program linked without -static, which wine-run.sh does
# not start, naming the DLL it lacks. Needs 32-bit Wine (scripts/i386-run.sh) and an X
# display (scripts/with-x.sh); scripts/test.sh runs it so.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
prefix=$work/wineprefix
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "wine_run_test.sh: FAILED: $*" >&2
  exit 1
}

# The process id of the server of $prefix (the Debian wrapper execs wineserver64 or
# wineserver32 with the caller's environment).
server() {
  local pid
  for pid in $(pgrep -x 'wineserver(64|32)'); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
      echo "$pid"
    fi
  done
}

status=0
"$root/scripts/wine-run.sh" --start "$prefix" win32 || status=$?
[ "$status" -eq 0 ] || fail "the first --start on a fresh prefix ended with status $status"
grep -qx '#arch=win32' "$prefix/system.reg" || fail "the prefix made is not a 32-bit one"
first=$(server)
[ -n "$first" ] || fail "no server runs for the prefix after the first --start"

"$root/scripts/wine-run.sh" --start "$prefix" win32 || status=$?
[ "$status" -eq 0 ] || fail "the second --start ended with status $status"
[ "$(server)" = "$first" ] || fail "the server $first did not stay (now: '$(server)')"
# A program linked without -static: one line names the DLL it lacks, and no Wine is
# started for it (its prefix is not even made).
printf '#include <iostream>\nint main() { std::cout << 1; }\n' >"$work/dynamic.cpp"
for arch in i686 x86_64; do
  "$arch-w64-mingw32-g++-posix" "$work/dynamic.cpp" -o "$work/dynamic-$arch.exe"
  status=0
  said=$("$root/scripts/wine-run.sh" "$work/unmade" "$work/dynamic-$arch.exe" 2>&1) || status=$?
  [ "$status" -eq 1 ] && grep -q 'needs libstdc++-6.dll' <<<"$said" ||
    fail "$arch: a program lacking a DLL ended with status $status, saying: $said"
  [ ! -e "$work/unmade" ] || fail "$arch: Wine was started for a program lacking a DLL"
done
echo "wine_run_test.sh: passed"
