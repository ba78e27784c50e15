#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a package archive: the files it must carry (the install scripts and the README's pictures
# among them), and an executable without debug symbols whose
# debug link names DEBUGFILE, which holds them.
# Usage: scripts/check-package.sh ARCHIVE DEBUGFILE
set -euo pipefail
archive=$1
debug=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tar -xzf "$archive" -C "$tmp"
dir=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d)
fail() { echo "check-package: $*" >&2; exit 1; }
for f in tillmark libtillmark-sound.so Data.kvt Prices.old Beep.wav README.md LICENSE org.tillmark.Tillmark.desktop.in \
    org.tillmark.Tillmark.metainfo.xml icons/tillmark.svg icons/tillmark-16.png icons/tillmark-256.png \
    install-user.sh uninstall-user.sh; do
    [ -f "$dir/$f" ] || fail "$f is missing from $archive"
done
for f in install-user.sh uninstall-user.sh; do
    [ -x "$dir/$f" ] || fail "$f in $archive cannot be run"
done
# Every picture the README shows.
for f in $(grep -o 'docs/screenshots/[^)]*\.png' "$dir/README.md" | sort -u); do
    [ -f "$dir/$f" ] || fail "the README's $f is missing from $archive"
done
sections=$(readelf -S --wide "$dir/tillmark" 2>/dev/null)
grep -q ' \.debug_info ' <<<"$sections" && fail "the executable carries debug symbols"
grep -q ' \.symtab ' <<<"$sections" && fail "the executable is not stripped"
link=$(readelf --string-dump=.gnu_debuglink "$dir/tillmark" | sed -n 's/^ *\[ *0\] *//p')
[ "$link" = "$(basename "$debug")" ] || fail "the debug link names '$link', not $(basename "$debug")"
# Read into a variable, not piped: `grep -q` leaves at its first match, and under pipefail the
# SIGPIPE that readelf then meets would read as a failed check.
debug_sections=$(readelf -S --wide "$debug" 2>/dev/null)
grep -q ' \.debug_info ' <<<"$debug_sections" || fail "$debug holds no debug symbols"
echo "$archive"
