#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the source tree's files (those git tracks or would track, so no
# build folder goes in) in a folder of its own, and copies tillmark_<version>_amd64.deb and its
# debug symbols' tillmark-dbgsym_<version>_amd64.deb into OUTDIR.
# Usage: scripts/build-deb.sh OUTDIR [WORKDIR] (WORKDIR: where to build, a new temporary folder
# by default, removed afterwards)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
if [ -n "${2:-}" ]; then
    work=$2
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
tree=$work/tillmark-$version
rm -rf "$tree"
mkdir -p "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Tracked files as they are now (a deleted one left out) and new ones git does not ignore.
    (cd "$src" && git ls-files -z --cached --others --exclude-standard) |
        (cd "$src" && while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done) |
        tar -C "$src" --null --no-recursion -T - -cf - | tar -C "$tree" -xf -
else
    tar -C "$src" --exclude='./build*' --exclude=./compile_commands.json -cf - . | tar -C "$tree" -xf -
fi
jobs=${JOBS:-$(nproc)}
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage --build=binary --no-sign >"$work/build.log" 2>&1) || {
    tail -n 60 "$work/build.log" >&2
    echo "build-deb: dpkg-buildpackage failed; the whole log is $work/build.log" >&2
    trap - EXIT
    exit 1
}
cp "$work/tillmark_${version}_amd64.deb" "$work/tillmark-dbgsym_${version}_amd64.deb" "$out/"
echo "$out/tillmark_${version}_amd64.deb"
