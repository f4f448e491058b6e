#!/usr/bin/env bash
# scripts/debian-mirror.sh on apt sources of the one-line form, of the deb822 form, of
# both (sources.list comes first) and of neither naming the suite: the address of the
# first enabled deb source of bookworm, or a failure saying so. The sources are the
# folders of tests/scripts/apt-sources, each standing for a machine's /etc/apt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mirror=$here/../../scripts/debian-mirror.sh
failed=0

check() {  # check FOLDER ADDRESS
  local got
  got=$("$mirror" bookworm "$here/apt-sources/$1" 2>&1) || got="(failed) $got"
  if [ "$got" = "$2" ]; then
    echo "$1: $got"
  else
    echo "FAILED: $1: gave '$got', not '$2'"
    failed=1
  fi
}

check one-line http://mirror.example/debian/
check deb822 http://proxy.example:3142/debian/
check both http://first.example/debian/
status=0
said=$("$mirror" bookworm "$here/apt-sources/none" 2>&1) || status=$?
if [ "$status" -eq 1 ] && [[ $said == *"no deb source of bookworm"* ]]; then
  echo "none: fails, saying: $said"
else
  echo "FAILED: none: status $status, saying '$said'"
  failed=1
fi
exit "$failed"
