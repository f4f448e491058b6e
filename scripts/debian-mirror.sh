#!/usr/bin/env bash
# Prints the address of the archive this machine's apt fetches the Debian suite SUITE
# from: the first `deb` source of that suite in the order apt reads its sources, in the
# one-line form (sources.list, sources.list.d/*.list) or the deb822 form
# (sources.list.d/*.sources), as apt itself reads them (apt-get indextargets). Fails with
# one line when no source names the suite. scripts/install-deps.sh takes the suite's
# backports from the same place, whatever mirror or proxy the machine uses.
#   scripts/debian-mirror.sh SUITE [APT_DIR]     (APT_DIR: default /etc/apt)
set -euo pipefail
suite=${1:?usage: debian-mirror.sh SUITE [APT_DIR]}
apt_dir=$(realpath -m "${2:-/etc/apt}")  # apt takes a relative path as one under /etc/apt
uri=$(apt-get -o Dir::Etc::SourceList="$apt_dir/sources.list" \
  -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
  indextargets --no-release-info --format '$(TARGET_OF) $(RELEASE) $(REPO_URI)' |
  awk -v suite="$suite" '$1 == "deb" && $2 == suite { print $3; exit }')
if [ -z "$uri" ]; then
  echo "debian-mirror.sh: no deb source of $suite in $apt_dir/sources.list or $apt_dir/sources.list.d" >&2
  exit 1
fi
echo "$uri"
