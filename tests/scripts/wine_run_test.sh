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

# Waits up to 60 s for the file $1 to exist; fails saying $2 when it does not.
await() {
  for _ in $(seq 600); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  fail "$2"
}

# The ids of the processes pgrep finds with the arguments given that run in $prefix.
of_prefix() {
  local pid
  for pid in $(pgrep "$@"); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$prefix"; then
      echo "$pid"
    fi
  done
}

# The process id of the server of $prefix (the Debian wrapper execs wineserver64 or
# wineserver32 with the caller's environment).
server() { of_prefix -x 'wineserver(64|32)'; }

# The process ids of the desktop of $prefix.
desktop() { of_prefix -f 'explorer.exe /desktop'; }

status=0
"$root/scripts/wine-run.sh" --start "$prefix" win32 || status=$?
[ "$status" -eq 0 ] || fail "the first --start on a fresh prefix ended with status $status"
grep -qx '#arch=win32' "$prefix/system.reg" || fail "the prefix made is not a 32-bit one"
first=$(server)
[ -n "$first" ] || fail "no server runs for the prefix after the first --start"

"$root/scripts/wine-run.sh" --start "$prefix" win32 || status=$?
[ "$status" -eq 0 ] || fail "the second --start ended with status $status"
[ "$(server)" = "$first" ] || fail "the server $first did not stay (now: '$(server)')"
# --collect-output: a program that started Wine's desktop, while another program of the
# prefix still shows a window (so the desktop, which inherited the first one's output,
# lives on), has its output written and its caller's pipe closed when it ends.
i686-w64-mingw32-gcc "$root/tests/scripts/window_holder.c" -o "$work/holder.exe" -static
# The desktop ends a moment after its last program has: the one --start left ends after
# a program has come and gone, and the first program below starts a new one.
"$root/scripts/wine-run.sh" "$prefix" "$work/holder.exe" Z:"$work/warm-go" Z:"$work/warm-shown" \
  >/dev/null 2>&1 &
await "$work/warm-shown" "the warming program showed no window"
touch "$work/warm-go"
wait
for _ in $(seq 600); do
  [ -n "$(desktop)" ] || break
  sleep 0.1
done
[ -z "$(desktop)" ] || fail "Wine's desktop did not end after its last program"
"$root/scripts/wine-run.sh" "$prefix" "$work/holder.exe" Z:/never Z:"$work/second-shown" \
  >/dev/null 2>&1 &
second=$!
(
  said=$("$root/scripts/wine-run.sh" --collect-output "$prefix" "$work/holder.exe" Z:"$work/go" \
    Z:"$work/first-shown" 2>&1; echo "status $?")
  echo "$said" >"$work/first-done"
) &
await "$work/first-shown" "the first program showed no window"
await "$work/second-shown" "the second program showed no window"
touch "$work/go"
await "$work/first-done" "the caller's pipe stayed open after the first program ended"
grep -qx 'status 0' "$work/first-done" || fail "the first program ended: $(cat "$work/first-done")"
kill -0 "$second" || fail "the second program ended too soon to tell"
kill "$second"

# A program linked without -static: one line names the DLL it lacks, and no Wine is
# started for it (its prefix is not even made).
printf '#include <iostream>\nint main() { std::cout << 1; }\n' >"$work/dynamic.cpp"
for arch in i686 x86_64; do
  "$arch-w64-mingw32-g++-posix" "$work/dynamic.cpp" -o "$work/dynamic-$arch.exe"
  status=0
  said=$("$root/scripts/wine-run.sh" "$work/unmade" "$work/dynamic-$arch.exe" 2>&1) || status=$?
  [ "$status" -eq 1 ] && grep -q 'needs .*libstdc++-6.dll' <<<"$said" ||
    fail "$arch: a program lacking a DLL ended with status $status, saying: $said"
  [ ! -e "$work/unmade" ] || fail "$arch: Wine was started for a program lacking a DLL"
done
echo "wine_run_test.sh: passed"
