#!/usr/bin/env bash
# Serves a folder of web pages on localhost, with the cross-origin isolation headers
# their threads need, and prints the address to open: the folder's index.html, or a list
# of its pages where it has none (the build folder of a program of your own, say).
#   scripts/serve-web.sh [FOLDER] [PORT]   (defaults: build-web/site, the pages that
#   scripts/build-web.sh builds, and 8000; port 0 picks a free one; Ctrl+C ends it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-"$root/build-web/site"}
if [ ! -d "$folder" ]; then
  if [ $# -eq 0 ]; then
    echo "no pages in $folder: run scripts/build-web.sh first, or name a folder" >&2
  else
    echo "no folder $folder" >&2
  fi
  exit 1
fi
exec python3 "$root/scripts/serve-web.py" "$folder" "${2:-8000}" "${@:3}"
