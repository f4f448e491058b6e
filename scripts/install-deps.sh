#!/usr/bin/env bash
# Installs, with apt-get, every Debian package that building, running and
# testing morvane needs, and nothing when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config   # compiler and build system
  libsdl2-dev                        # real windows (the SDL2 backend of the platform layer)
  console-setup-linux                # the PSF console fonts embedded at build time
  libgtest-dev libgmock-dev          # unit tests
  libbenchmark-dev                   # benchmarks
  libx11-dev libx11-xcb-dev          # the SDL backend's X error handlers; end-to-end tests drive X windows
  xvfb openbox x11-utils             # a real X server without a screen, a window manager, xdpyinfo and xprop
  imagemagick                        # screenshots as PNG for people to look at
  g++-mingw-w64-i686-posix           # Windows builds, 32-bit (posix threads: std::thread)
  g++-mingw-w64-x86-64-posix         # Windows builds, 64-bit
  googletest                         # GoogleTest sources, built for Windows
  wine wine64                        # runs the 64-bit Windows build's tests and programs
  wine32:i386                        # runs the 32-bit Windows build's tests and programs
  libxtst-dev                        # end-to-end tests press keys and move the pointer (XTest)
  file unzip                         # release packages: CPack's Debian dependency scan; the zips' check
  emscripten nodejs                  # the WebAssembly build (emcc, clang, lld, binaryen) and node to run its tests
  chromium                           # headless browser of the web pages' end-to-end tests
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# 32-bit Wine is a package of the i386 architecture, which dpkg must know first.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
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
