#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's split of the debug symbols and the archive check that `make package` runs: an
# archive of the staged program directory whose executable went through split-debug.sh passes,
# still runs, and keeps its symbols in the debug file; one with an unstripped executable fails.
# Usage: tst_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
check() {
    local what=$1
    shift
    if "$@"; then :; else echo "FAIL: $what" >&2; fails=$((fails + 1)); fi
}

pkg=$work/tillmark-test
cmake --install "$build" --prefix "$pkg" >/dev/null
tar -czf "$work/unstripped.tar.gz" -C "$work" tillmark-test
check "an archive with debug symbols in the executable is refused" \
    bash -c '! "$0/scripts/check-package.sh" "$1" "$2" 2>/dev/null' "$src" "$work/unstripped.tar.gz" "$pkg/tillmark"

"$src/scripts/split-debug.sh" "$pkg/tillmark" "$work/tillmark.debug"
tar -czf "$work/split.tar.gz" -C "$work" tillmark-test
check "the split archive passes" bash -c '"$0" "$1" "$2" >/dev/null' "$src/scripts/check-package.sh" "$work/split.tar.gz" "$work/tillmark.debug"
check "the stripped program still runs" \
    test "$(env -u DISPLAY -u WAYLAND_DISPLAY "$pkg/tillmark" --version | head -n 1)" = "Tillmark 0.5"
check "the debug file has the function names" \
    bash -c 'readelf --wide --symbols "$0" 2>/dev/null | grep -q answerCommandLine' "$work/tillmark.debug"
check "the stripped executable has not" \
    bash -c '! readelf --wide --symbols "$0" 2>/dev/null | grep -q answerCommandLine' "$pkg/tillmark"
check "the debug file is not in the archive" \
    bash -c '! tar -tzf "$0" | grep -q "\.debug$"' "$work/split.tar.gz"

[ "$fails" -eq 0 ] && echo "PASS: package" || exit 1
