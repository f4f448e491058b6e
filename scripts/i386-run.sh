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
# Prints where qemu-i386 must be.
# With MORVANE_I386_ROUTE=qemu in the environment, the qemu route is taken also where the
# kernel runs i386 programs itself (the test command checks that route so on every
# machine). The kernel tries binfmt_misc entries before its own ELF loaders, so the
# namespace's entry takes every i386 program there too; the script checks that qemu is
# what runs them (qemu-i386 traces the probe's system calls when asked, the kernel does
# not) and fails if not.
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

case "${MORVANE_I386_ROUTE:-}" in
  "") forced="" ;;
  qemu) forced="MORVANE_I386_ROUTE=qemu asks for qemu-i386" ;;
  *) echo "i386-run.sh: MORVANE_I386_ROUTE is '$MORVANE_I386_ROUTE'; it may be qemu or unset" >&2; exit 2 ;;
esac

# How the probe runs here: "qemu" (qemu-i386 through a binfmt_misc entry, which traces
# its exit when QEMU_STRACE asks it to), "native" (the kernel), or "none".
probe_route() {
  local traced
  traced=$(QEMU_STRACE=1 "$probe" 2>&1 >/dev/null) || { echo none; return; }
  case "$traced" in
    *"exit("*) echo qemu ;;
    *) echo native ;;
  esac
}
route=$(probe_route)

fail() {
  echo "i386-run.sh: ${forced:-this kernel executes no 32-bit x86 code}, and $*" >&2
  exit 1
}

# Runs "$@" in the namespace, after checking there that qemu runs the probe.
in_namespace() {
  [ -x "$qemu" ] && [ -L "$interpreter" ] ||
    fail "there is no qemu-i386 at $qemu to run it (scripts/install-deps.sh fetches it)"
  unshare --user --map-root-user --mount true 2>/dev/null ||
    fail "no private user namespace can be made here to run it under qemu-i386 (unshare --user --mount fails)"
  # The entry matches the ELF header of any i386 executable or shared object. Flag F:
  # the kernel opens the interpreter now, so it is found from any mount namespace.
  exec unshare --user --map-root-user --mount -- bash -c '
    fail() { echo "i386-run.sh: $1, and $2" >&2; exit 1; }
    why=$1 interpreter=$2 probe=$3
    shift 3
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null ||
      fail "$why" "a user namespace cannot mount a binfmt_misc of its own here (Linux 6.7 or later can)"
    printf "%s\n" ":qemu-i386:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$interpreter:FP" \
      2>/dev/null >/proc/sys/fs/binfmt_misc/register ||
      fail "$why" "qemu-i386 cannot be registered in the namespace'\''s binfmt_misc"
    traced=$(QEMU_STRACE=1 "$probe" 2>&1 >/dev/null) ||
      fail "$why" "$interpreter does not run i386 programs"
    case "$traced" in
      *"exit("*) ;;
      *) fail "$why" "the kernel, not qemu-i386, ran the probe despite the namespace'\''s binfmt_misc entry" ;;
    esac
    exec "$@"' bash "${forced:-this kernel executes no 32-bit x86 code}" "$interpreter" "$probe" "$@"
}

# True when i386 programs run here as asked: under qemu already (in a namespace of this
# script's), or natively unless qemu is asked for.
runs_here() {
  [ "$route" = qemu ] || { [ "$route" = native ] && [ -z "$forced" ]; }
}

case "${1:-}" in
  --qemu-path)
    echo "$qemu"
    ;;
  --check)
    if runs_here && [ "$route" = native ]; then
      echo "i386-run.sh: 32-bit x86 programs run natively (the kernel executes them)"
    else
      runs_here || (in_namespace true)
      echo "i386-run.sh: 32-bit x86 programs run under $("$qemu" --version | head -n1)" \
        "in a private namespace (${forced:-the kernel executes no 32-bit x86 code})"
    fi
    ;;
  "")
    echo "usage: $0 COMMAND [ARGS...] | --check | --qemu-path" >&2
    exit 2
    ;;
  *)
    runs_here && exec "$@"
    in_namespace "$@"
    ;;
esac
