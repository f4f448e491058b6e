#!/usr/bin/env bash
# The qemu route of scripts/i386-run.sh taken on purpose (MORVANE_I386_ROUTE=qemu), as it
# is taken where the kernel executes no 32-bit x86 code, so that every machine checks it:
# in the namespace the script makes, the probe, a small dynamically linked i386 program
# (32-bit Wine's loader, asked its version) and one 32-bit Windows program under Wine (the
# 32-bit build's probe of a run-time error inside nested library calls, whose reported
# address addr2line must find at the program's own line: tests/runtime/addr2line_test.sh)
# must run, the first two seen to run under qemu-i386. Needs the 32-bit Windows build and
# an X display (scripts/with-x.sh); scripts/test.sh runs it so.
#   i386_qemu_test.sh BUILD_WIN32
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:?usage: i386_qemu_test.sh BUILD_WIN32}")
export MORVANE_I386_ROUTE=qemu

fail() {
  echo "i386_qemu_test.sh: FAILED: $*" >&2
  exit 1
}

said=$("$root/scripts/i386-run.sh" --check) || fail "the check of the qemu route failed"
echo "$said"
grep -q 'under qemu-i386 .*MORVANE_I386_ROUTE=qemu' <<<"$said" ||
  fail "the check did not take the qemu route: $said"

probe=$(dirname "$("$root/scripts/i386-run.sh" --qemu-path)")/i386-probe
# qemu-i386 traces the system calls of what it runs when QEMU_STRACE is set; the kernel
# running a program itself traces nothing.
"$root/scripts/i386-run.sh" bash -c '
  fail() { echo "i386_qemu_test.sh: FAILED: $*" >&2; exit 1; }
  probe=$1 build=$2 root=$3
  traced=$(QEMU_STRACE=1 "$probe" 2>&1 >/dev/null) || fail "the probe did not run"
  [[ $traced == *"exit("* ]] || fail "the probe did not run under qemu-i386: traced \"$traced\""
  echo "   the probe runs under qemu-i386"
  trace=$(mktemp)
  version=$(QEMU_STRACE=1 /usr/lib/wine/wine --version 2>"$trace") ||
    fail "32-bit Wine'\''s loader did not run"
  [[ $version == wine-* ]] || fail "32-bit Wine'\''s loader said \"$version\""
  grep -q "i386-linux-gnu/libc.so.6" "$trace" ||
    fail "32-bit Wine'\''s loader did not run under qemu-i386 (no trace of its loading libc)"
  rm -f "$trace"
  echo "   32-bit Wine'\''s loader runs under qemu-i386: $version"
  # The prefix the build'\''s tests use; its server, if this starts one, ends here too.
  trap "WINEPREFIX=$build/wineprefix wineserver -k 2>/dev/null || true" EXIT
  sh "$root/tests/runtime/addr2line_test.sh" i686-w64-mingw32-addr2line \
    "$build/tests/runtime/runtime_library_nested_fail_probe.exe" \
    "$root/tests/runtime/library_nested_fail_probe.cpp" \
    "$root/scripts/wine-run.sh" --collect-output "$build/wineprefix"
' bash "$probe" "$build" "$root"
echo "i386_qemu_test.sh: passed"
