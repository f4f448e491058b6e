#!/usr/bin/env bash
# Runs a command where 32-bit x86 (i386) programs can run: directly where the kernel
# executes them itself, else in a private user and mount namespace whose own
# binfmt_misc instance hands every i386 program to a static qemu-i386 (qemu-user 10,
# which scripts/install-deps.sh unpacks into the user's cache). Only the i386
# programs run under qemu; everything else in the namespace (wineserver, the 64-bit
# Wine, the tests) runs natively. The machine's own binfmt_misc is left alone.
#   scripts/i386-run.sh COMMAND [ARGS...]
# Fails with one line saying why when i386 programs can run neither way.
#   scripts/i386-run.sh --check
# Says in one line how i386 programs run here, or fails with one line saying why not.
#   scripts/i386-run.sh --qemu-path
# Prints where qemu-i386 must be for this machine; nothing where the kernel runs i386
# programs itself.
set -euo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvane
qemu=$cache/qemu-i386
# qemu-i386 as binfmt_misc starts it: the name tells it that the kernel passes the
# program's own argv[0] (flag P).
interpreter=$cache/i386-binfmt-P

# The smallest i386 program: one ELF header, one loadable segment, then
# `mov eax, 1; xor ebx, ebx; int 0x80` (exit with status 0).
probe=$cache/i386-probe
if [ ! -x "$probe" ]; then
  mkdir -p "$cache"
  printf '%b' '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
    '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
    '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00' \
    '\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08' \
    '\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00' \
    '\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$probe.$$"
  chmod +x "$probe.$$"
  mv "$probe.$$" "$probe"
fi

fail() {
  echo "i386-run.sh: this kernel executes no 32-bit x86 code, and $*" >&2
  exit 1
}

# Runs "$@" in the namespace, after checking there that the probe runs under qemu.
in_namespace() {
  [ -x "$qemu" ] && [ -L "$interpreter" ] ||
    fail "there is no qemu-i386 at $qemu to run it (scripts/install-deps.sh fetches it)"
  unshare --user --map-root-user --mount true 2>/dev/null ||
    fail "no private user namespace can be made here to run it under qemu-i386 (unshare --user --mount fails)"
  # The entry matches the ELF header of any i386 executable or shared object. Flag F:
  # the kernel opens the interpreter now, so it is found from any mount namespace.
  exec unshare --user --map-root-user --mount -- bash -c '
    fail() { echo "i386-run.sh: this kernel executes no 32-bit x86 code, and $1" >&2; exit 1; }
    interpreter=$1 probe=$2
    shift 2
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null ||
      fail "a user namespace cannot mount a binfmt_misc of its own here (Linux 6.7 or later can)"
    printf "%s\n" ":qemu-i386:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$interpreter:FP" \
      2>/dev/null >/proc/sys/fs/binfmt_misc/register ||
      fail "qemu-i386 cannot be registered in the namespace'\''s binfmt_misc"
    "$probe" 2>/dev/null || fail "$interpreter does not run i386 programs"
    exec "$@"' bash "$interpreter" "$probe" "$@"
}

case "${1:-}" in
  --qemu-path)
    "$probe" 2>/dev/null || echo "$qemu"
    ;;
  --check)
    if "$probe" 2>/dev/null; then
      echo "i386-run.sh: 32-bit x86 programs run natively (the kernel executes them)"
    else
      (in_namespace true)
      echo "i386-run.sh: 32-bit x86 programs run under $("$qemu" --version | head -n1)" \
        "in a private namespace (the kernel executes no 32-bit x86 code)"
    fi
    ;;
  "")
    echo "usage: $0 COMMAND [ARGS...] | --check | --qemu-path" >&2
    exit 2
    ;;
  *)
    "$probe" 2>/dev/null && exec "$@"
    in_namespace "$@"
    ;;
esac
