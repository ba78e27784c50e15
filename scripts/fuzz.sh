#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every libFuzzer target for a bounded time over a copy of its committed corpus and prints
# the executions and findings of each. Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build=$1; seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
printf '%-12s %12s %9s\n' target executions findings
for bin in "$build"/fuzz/fuzz_*; do
    [ -f "$bin" ] && [ -x "$bin" ] || continue
    name=$(basename "$bin"); area=${name#fuzz_}
    mkdir -p "$work/$area" "$work/$area-artifacts"
    # Undefined behaviour stops the run like a crash, so it leaves an artifact and counts.
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp \
    "$bin" -max_total_time="$seconds" -max_len=262144 -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$work/$area-artifacts/" "$work/$area" "$root/fuzz/corpus/$area" \
        >"$work/$area.log" 2>&1
    runs=$(grep -o 'Done [0-9]* runs' "$work/$area.log" | grep -o '[0-9]*' | tail -1)
    findings=$(find "$work/$area-artifacts" -type f | wc -l)
    printf '%-12s %12s %9s\n' "$area" "${runs:-?}" "$findings"
    if [ "$findings" -gt 0 ]; then
        status=1
        mkdir -p "$root/fuzz/findings/$area"
        cp "$work/$area-artifacts"/* "$root/fuzz/findings/$area/"
        grep -m1 -A12 -E 'ERROR|runtime error|deadly signal' "$work/$area.log" | sed 's/^/    /'
    fi
done
[ $status -eq 0 ] || echo "findings were copied to fuzz/findings/ (add them to the corpus once fixed)"
exit $status
