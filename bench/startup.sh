#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to the first paint under Xvfb: the program (ended by its probe at the first paint after
# its start-up load) against a bare Qt window (ended at its first paint the same way), run in
# pairs, program then baseline, RUNS pairs (default 10) after one warm-up pair. Each run is timed
# from just before exec to the process's end; /usr/bin/time -v gives its peak memory. Scenarios:
# the shipped files; a player's folder (the shipped files, 30 reminder files due in the future and
# a 2 KB memo); 1,000 and 10,000 reminder files, 10,000 and 100,000 crops (two sizes each, for the
# slope); the bare window linked with every
# library the program links (what loading them costs); and a bare window whose table view shows
# the shipped catalogue with Qt's own delegate (what the first picture of that text costs Qt).
# Usage: bench/startup.sh BUILD_BENCH_DIR [RUNS]
set -euo pipefail
build=$1; runs=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
probe=$build/bench/startup_program
baseline=$build/bench/startup_baseline
baseline_libs=$build/bench/startup_baseline_libs
baseline_table=$build/bench/startup_baseline_table
for tool in Xvfb /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "startup.sh needs $tool" >&2; exit 2; }
done

work=$(mktemp -d)
for d in $(seq 200 260); do [ -e /tmp/.X$d-lock ] || { disp=:$d; break; }; done
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$disp LC_ALL=C.UTF-8
sleep 1

# A program directory per scenario: the probe, the sound, a catalogue and price file, the notes.
make_dir() {
    local dir=$work/$1
    mkdir -p "$dir/notes"
    cp "$probe" "$root/assets/Beep.wav" "$dir/"
    printf 'memo\r\n' >"$dir/notes/note.not"
    python3 - "$dir" "$1" "$root/assets" <<'PY'
import os, shutil, sys
dir, scenario, assets = sys.argv[1:4]
crops = int(scenario[5:]) if scenario.startswith("crops") else 0
reminders = int(scenario[9:]) if scenario.startswith("reminders") else 0
if scenario == "player":
    reminders = 30
    memo = "".join("Строка %02d заметок игрока: что посадить, что продать, кому что обещано.\r\n" % i
                   for i in range(1, 29))
    with open(os.path.join(dir, "notes", "note.not"), "wb") as f:
        f.write(memo.encode("cp1251"))
if crops:
    with open(os.path.join(dir, "Data.kvt"), "wb") as f:
        for i in range(1, crops + 1):
            f.write(("%d|Растение %d|%d,5|12,34|%03d:%02d|%d|%d|%d|Уровень %d|\r\n" % (
                i, i, i % 500, i % 200, i % 60, 1 + i % 4, 2 + i % 9, 1 + i % 22,
                1 + i % 22)).encode("cp1251"))
    with open(os.path.join(dir, "Prices.old"), "wb") as f:
        f.write(b"22|10|8|25|0|30|20|0|\r\n")
        for i in range(1, crops + 1):
            f.write(b"%d,25\r\n" % (i % 300))
else:
    shutil.copy(os.path.join(assets, "Data.kvt"), dir)
    shutil.copy(os.path.join(assets, "Prices.old"), dir)
if reminders:
    for i in range(1, reminders + 1):
        with open(os.path.join(dir, "notes", "%d.zmt" % i), "wb") as f:
            f.write(("%02d.12.2099 9:%02d:00\r\nНапоминание %d\r\n" % (
                1 + i % 28, i % 60, i)).encode("cp1251"))
PY
}

# One run; appends "ms kb" to file $1.
run() {
    local out=$1; shift
    # The probe ends the program without its exit, which leaves the program's lock file behind: the
    # next start would take over the lock of a copy that is gone, as after a crash, and that syncs
    # two files to disk (13 ms on this disk at times). A player's start follows a clean exit, so
    # the lock the probe left goes first, outside the timing.
    rm -f "$(dirname "$1")/tillmark.lock"
    local t0=$EPOCHREALTIME
    /usr/bin/time -v -o "$work/time" "$@" >/dev/null 2>&1 || true
    local t1=$EPOCHREALTIME
    local kb; kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time")
    awk -v a="$t0" -v b="$t1" -v kb="$kb" 'BEGIN {printf "%.1f %d\n", (b - a) * 1000, kb}' >>"$out"
}

median() { sort -n | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.2f", m}'; }
range() { sort -n | awk '{v[NR]=$1} END {printf "%s-%s", v[1], v[NR]}'; }

# Pairs of A and B; prints A's and B's medians, the median of the pairwise ratios and the memory.
pairs() {
    local name=$1 a=$2 b=$3
    : >"$work/a"; : >"$work/b"
    run /dev/null $a; run /dev/null $b # warm-up
    for _ in $(seq "$runs"); do
        run "$work/a" $a
        run "$work/b" $b
    done
    local ratio; ratio=$(paste -d' ' "$work/a" "$work/b" | awk '{print $1 / $3}' | median)
    local rr; rr=$(paste -d' ' "$work/a" "$work/b" | awk '{printf "%.2f\n", $1 / $3}' | range)
    local am; am=$(cut -d' ' -f2 "$work/a" | median)
    local bm; bm=$(cut -d' ' -f2 "$work/b" | median)
    printf "%-26s %9s %9s %7s %-11s %9.1f %9.1f %+8.1f\n" "$name" \
        "$(cut -d' ' -f1 "$work/a" | median)" "$(cut -d' ' -f1 "$work/b" | median)" "$ratio" "$rr" \
        "$(awk -v k="$am" 'BEGIN {print k / 1024}')" "$(awk -v k="$bm" 'BEGIN {print k / 1024}')" \
        "$(awk -v a="$am" -v b="$bm" 'BEGIN {print (a - b) / 1024}')"
}

for s in shipped player reminders1000 reminders10000 crops10000 crops100000; do make_dir "$s"; done
echo "start-up to the first paint, $runs pairs (ms from exec to exit; medians; peak memory in MB)"
printf "%-26s %9s %9s %7s %-11s %9s %9s %8s\n" "A against B" "A ms" "B ms" "A/B" "A/B range" \
    "A MB" "B MB" "A-B MB"
pairs "program, shipped files" "$work/shipped/startup_program" "$baseline"
pairs "program, player's folder" "$work/player/startup_program" "$baseline"
pairs "program, 1,000 reminders" "$work/reminders1000/startup_program" "$baseline"
pairs "program, 10,000 reminders" "$work/reminders10000/startup_program" "$baseline"
pairs "program, 10,000 crops" "$work/crops10000/startup_program" "$baseline"
pairs "program, 100,000 crops" "$work/crops100000/startup_program" "$baseline"
pairs "program / same-libs window" "$work/shipped/startup_program" "$baseline_libs"
pairs "same-libs / bare window" "$baseline_libs" "$baseline"
pairs "program / bare table" "$work/shipped/startup_program" \
    "$baseline_table $work/shipped/Data.kvt"
pairs "player's folder / table" "$work/player/startup_program" \
    "$baseline_table $work/player/Data.kvt"
pairs "bare table / bare window" "$baseline_table $work/shipped/Data.kvt" "$baseline"
