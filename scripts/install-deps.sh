#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running and
# testing morvane needs, and nothing when they are all present already. Where the
# kernel executes no 32-bit x86 code, it also fetches qemu-i386 for
# scripts/i386-run.sh (once; it stays in the user's cache).
#   scripts/install-deps.sh [--packaging]
# --packaging installs only what building the programs and the library and making the
# release packages need (scripts/package.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packaging=(
  build-essential cmake pkg-config   # compiler and build system
  libsdl2-dev                        # real windows (the SDL2 backend of the platform layer)
  console-setup-linux                # the PSF console fonts embedded at build time
  libx11-dev libx11-xcb-dev          # the SDL backend's X error handlers; end-to-end tests drive X windows
  libcli11-dev                       # morvane_batch's options and help (header-only, every build)
  libstb-dev                         # morvane_batch's PNG pictures (stb_image_write.h, header-only, every build)
  g++-mingw-w64-i686-posix           # Windows builds, 32-bit (posix threads: std::thread)
  g++-mingw-w64-x86-64-posix         # Windows builds, 64-bit
  file                               # release packages: CPack's Debian dependency scan
  ccache                             # compiler cache: a rebuild on the same machine recompiles only what changed
)
testing=(
  libgtest-dev libgmock-dev          # unit tests
  libbenchmark-dev                   # benchmarks
  clang libclang-rt-dev               # the sanitized test build and the fuzz target: clang, its sanitizers, libFuzzer
  xvfb openbox x11-utils             # a real X server without a screen, a window manager, xdpyinfo and xprop
  imagemagick                        # screenshots as PNG for people to look at
  googletest                         # GoogleTest sources, built for Windows
  wine wine64                        # runs the 64-bit Windows build's tests and programs
  wine32:i386                        # runs the 32-bit Windows build's tests and programs
  libxtst-dev                        # end-to-end tests press keys and move the pointer (XTest)
  unzip                              # the release zips' check
  emscripten nodejs                  # the WebAssembly build (emcc, clang, lld, binaryen) and node to run its tests
  chromium                           # headless browser of the web pages' end-to-end tests
)
packages=("${packaging[@]}")
[ "${1:-}" = --packaging ] || packages+=("${testing[@]}")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# 32-bit Wine is a package of the i386 architecture, which dpkg must know first.
if [ "${1:-}" != --packaging ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "adding the i386 architecture (32-bit Wine)"
  $sudo dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# qemu-i386 of qemu-user 10 (bookworm-backports; Debian 12's own 7.2 ignores
# MAP_FIXED_NOREPLACE, and 32-bit Wine's loader then takes minutes per process). Its
# package is fetched with apt-get through an apt directory of our own, so that the
# machine's sources stay as they are, from the archive the machine takes bookworm from
# (scripts/debian-mirror.sh), and only the static qemu-i386 is unpacked from it: no
# binfmt_misc entry is registered on the machine. The test command runs a check through
# qemu on every machine, so it is fetched also where the kernel runs i386 code itself.
[ "${1:-}" != --packaging ] || exit 0
qemu=$("$root/scripts/i386-run.sh" --qemu-path)
if [ ! -x "$qemu" ]; then
  echo "fetching qemu-i386 (qemu-user 10, bookworm-backports) into $(dirname "$qemu")"
  mirror=$("$root/scripts/debian-mirror.sh" bookworm)
  apt_dir=$(mktemp -d)
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "$mirror bookworm-backports main" >"$apt_dir/sources.list"
  apt_options=(-qq -o Dir::Etc::SourceList="$apt_dir/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/parts" -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User="$(id -un)")
  apt-get "${apt_options[@]}" update
  (cd "$apt_dir" && apt-get "${apt_options[@]}" download qemu-user/bookworm-backports)
  mkdir -p "$(dirname "$qemu")"
  dpkg-deb --fsys-tarfile "$apt_dir"/qemu-user_*.deb | tar -x -O ./usr/bin/qemu-i386 >"$qemu.$$"
  chmod +x "$qemu.$$"
  ln -sfn qemu-i386 "$(dirname "$qemu")/i386-binfmt-P"
  mv "$qemu.$$" "$qemu"
fi
