#!/usr/bin/env bash
# Runs a Windows program under Wine with its own prefix, quietly: a 32-bit program
# (PE32) under 32-bit Wine, a 64-bit one (PE32+) under 64-bit Wine, each started
# through its own loader, so that the process started is the program itself (with
# both Wines installed, the `wine` command hands a 64-bit program over to another
# process).
#   scripts/wine-run.sh [--collect-output] WINEPREFIX PROGRAM.exe [ARGS...]
# The prefix is made on first use, for the program's word size. Needs an X display
# (scripts/with-x.sh). A program that imports a DLL found neither beside it nor in Wine
# is not started: one line names the DLL. --collect-output writes the program's stdout
# and stderr when it has ended, from files, instead of handing it the caller's own, and
# is then not the program's own process: for test runners that read a program's output
# to its end (ctest's emulator).
#   scripts/wine-run.sh --check win32|win64
# Fails with one line saying why when that Wine cannot run here: status 3 when the
# kernel executes no 32-bit x86 code (scripts/i386-run.sh makes it run), 1 otherwise.
#   scripts/wine-run.sh --start WINEPREFIX win32|win64
# Checks, makes the prefix if needed and starts its server and services for good
# (until `WINEPREFIX=... wineserver -k`), their output to /dev/null, so that the
# programs run next find them ready and no program's output pipes stay open in them.
# A server a former --start left running is kept.
set -euo pipefail
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Debian's loaders: the 32-bit one (package wine32:i386) and the 64-bit one (wine64).
loader_of() {
  case "$1" in
    win32) echo /usr/lib/wine/wine ;;
    win64) echo /usr/lib/wine/wine64 ;;
  esac
}

# The Wine architecture of the program $1 (win32 or win64), from its PE header.
arch_of() {
  local header machine
  header=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  machine=$(od -An -t x2 -j $((header + 4)) -N 2 "$1" | tr -d ' ')
  case "$machine" in
    014c) echo win32 ;;
    8664) echo win64 ;;
    *) echo "wine-run.sh: $1 is no x86 Windows program (machine '$machine')" >&2; exit 2 ;;
  esac
}

# Fails with one line naming the DLLs the program $1 (of Wine architecture $2) imports
# that are neither beside it nor among Wine's own, which its loader would otherwise
# report only as exit status 53, its messages being off. Where no mingw-w64 objdump
# is installed to read the imports, the program is left to try.
check_imports() {
  local objdump wine_dlls dll missing=()
  case "$2" in
    win32) objdump=i686-w64-mingw32-objdump wine_dlls=/usr/lib/i386-linux-gnu/wine/i386-windows ;;
    win64) objdump=x86_64-w64-mingw32-objdump wine_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows ;;
  esac
  command -v "$objdump" >/dev/null || return 0
  for dll in $("$objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    # Windows finds a DLL whatever the case of its name.
    if [ -z "$(find "$(dirname "$1")" "$wine_dlls" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
      missing+=("$dll")
    fi
  done
  if ((${#missing[@]})); then
    echo "wine-run.sh: $1 cannot start: it needs ${missing[*]}, neither beside it nor part of" \
      "Wine (link it with -static, or put them beside it)" >&2
    exit 1
  fi
}

# Makes the prefix $WINEPREFIX for architecture $1 unless it exists (wineboot marks a
# prefix it has finished with .update-timestamp); fails with one line when it cannot.
# Returns when the server wineboot started has ended, so that the next one started
# (by a program, or for good by --start) is not that passing one.
make_prefix() {
  [ -f "$WINEPREFIX/.update-timestamp" ] && return 0
  echo "wine-run.sh: making the Wine prefix $WINEPREFIX (once; takes a while)" >&2
  mkdir -p "$WINEPREFIX"
  if ! WINEARCH=$1 "$(loader_of "$1")" wineboot -i </dev/null >/dev/null 2>&1; then
    echo "wine-run.sh: Wine could not make the prefix $WINEPREFIX" >&2
    exit 1
  fi
  wineserver -w
}

# Fails with one line when Wine of architecture $1 cannot run here.
check() {
  local loader status=0
  loader=$(loader_of "$1")
  if [ ! -x "$loader" ]; then
    echo "wine-run.sh: no $1 Wine on this machine ($loader is missing; scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
  # Status 126: the kernel refuses to execute the loader; for the 32-bit one, this
  # machine runs no 32-bit x86 code.
  "$loader" --version >/dev/null 2>&1 || status=$?
  if [ "$status" -eq 126 ] && [ "$1" = win32 ]; then
    echo "wine-run.sh: this kernel executes no 32-bit x86 code ($loader: Exec format error); scripts/i386-run.sh runs 32-bit Wine under qemu-i386" >&2
    exit 3
  elif [ "$status" -ne 0 ]; then
    echo "wine-run.sh: $1 Wine does not start on this machine ($loader --version: status $status)" >&2
    exit 1
  fi
}

case "${1:-}" in
  --check)
    check "$2"
    exit 0
    ;;
  --start)
    export WINEPREFIX=$(realpath -m "$2")  # Wine takes only an absolute prefix
    check "$3"
    # The prefix first, made with WINEARCH set: a server started on an empty prefix
    # would take it for one of its own word size.
    make_prefix "$3"
    # Status 2: the prefix's server runs already (a former --start left it); it stays.
    status=0
    wineserver -p </dev/null >/dev/null 2>&1 || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 2 ] || exit "$status"
    # Starts the prefix's services and its desktop.
    "$(loader_of "$3")" wineboot </dev/null >/dev/null 2>&1
    exit 0
    ;;
esac

collect=false
if [ "$1" = --collect-output ]; then
  collect=true
  shift
fi
export WINEPREFIX=$(realpath -m "$1")
shift
arch=$(arch_of "$1")
check_imports "$1" "$arch"
check "$arch"
make_prefix "$arch"
if ! $collect; then
  exec "$(loader_of "$arch")" "$@"
fi
# The program's output goes to a file, written out when it ends. A window's first
# program starts Wine's desktop process, which inherits the program's output and lives
# as long as any program of the prefix shows a window: it then holds that file open,
# not the caller's pipe, which a caller reading to its end (ctest) would wait on.
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
status=0
"$(loader_of "$arch")" "$@" >"$output/out" 2>"$output/err" || status=$?
cat "$output/out"
cat "$output/err" >&2
exit "$status"
