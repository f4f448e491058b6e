#!/usr/bin/env bash
# Serves the web pages that scripts/build-web.sh built, on localhost, with the
# cross-origin isolation headers their threads need; prints the address to open.
#   scripts/serve-web.sh [FOLDER] [PORT]   (defaults: build-web/site, 8000; Ctrl+C ends it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-"$root/build-web/site"}
[ -f "$folder/index.html" ] || { echo "no pages in $folder: run scripts/build-web.sh first" >&2; exit 1; }
exec python3 "$root/scripts/serve-web.py" "$folder" "${2:-8000}" "${@:3}"
