#!/usr/bin/env bash
# Start-up of the real program against a bare Qt window, under Xvfb, over RUNS runs (default 10).
# For the program: from exec until its main window is mapped and until the start-up load has read
# the prices and reached the notes (the crop table is filled by then). For the baseline: until its
# window is mapped. Also the peak memory of each. Usage: bench/startup.sh BUILD_BENCH_DIR [RUNS]
set -euo pipefail
build=$1; runs=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/dist/tillmark
baseline=$build/bench/startup_baseline
for tool in Xvfb xdotool inotifywait /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "startup.sh needs $tool" >&2; exit 2; }
done

work=$(mktemp -d)
for d in $(seq 200 260); do [ -e /tmp/.X$d-lock ] || { disp=:$d; break; }; done
Xvfb "$disp" -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$disp
sleep 1

now_ms() { date +%s%3N; }

# Waits until a visible window with this name is mapped (xdotool's own --sync polls too coarsely).
wait_mapped() {
    until xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do sleep 0.005; done
}

# Asks the measured program (the child of /usr/bin/time) to close, and waits for it.
stop_child() {
    local child
    child=$(pgrep -P "$1" | head -n 1)
    [ -n "$child" ] && kill -TERM "$child" 2>/dev/null
    wait "$1" || true
}

# One run of the program in a fresh program directory; prints "mapped_ms loaded_ms peak_kb".
program_run() {
    local dir=$work/run
    rm -rf "$dir"; mkdir -p "$dir/notes"
    cp "$program" "$root/assets/Data.kvt" "$root/assets/Prices.old" "$root/assets/Beep.wav" "$dir/"
    printf 'memo\r\n' >"$dir/notes/note.not"
    inotifywait -q -e open --format x "$dir/notes/note.not" >"$work/opened" 2>/dev/null & local watch=$!
    sleep 0.2
    local t0; t0=$(now_ms)
    /usr/bin/time -f %M -o "$work/mem" "$dir/tillmark" >/dev/null 2>&1 & local pid=$!
    wait_mapped 'Грядия'
    local mapped=$(( $(now_ms) - t0 ))
    wait $watch || true
    local loaded=$(( $(now_ms) - t0 ))
    sleep 0.3
    stop_child $pid
    echo "$mapped $loaded $(grep -E '^[0-9]+$' "$work/mem" | tail -n 1)"
}

baseline_run() {
    local t0; t0=$(now_ms)
    /usr/bin/time -f %M -o "$work/mem" "$baseline" >/dev/null 2>&1 & local pid=$!
    wait_mapped 'Baseline'
    local mapped=$(( $(now_ms) - t0 ))
    sleep 0.3
    stop_child $pid
    echo "$mapped $(grep -E '^[0-9]+$' "$work/mem" | tail -n 1)"
}

stats() { sort -n | awk '{v[NR]=$1} END {printf "median %d  min %d  max %d", v[int((NR+1)/2)], v[1], v[NR]}'; }

: >"$work/p"; : >"$work/b"
program_run >/dev/null; baseline_run >/dev/null # warm-up
for _ in $(seq "$runs"); do
    program_run >>"$work/p"
    baseline_run >>"$work/b"
done
echo "start-up over $runs runs (ms from exec; peak memory in MB)"
echo "  program  mapped:           $(cut -d' ' -f1 "$work/p" | stats)"
echo "  program  table filled:     $(cut -d' ' -f2 "$work/p" | stats)"
echo "  baseline mapped:           $(cut -d' ' -f1 "$work/b" | stats)"
pm=$(cut -d' ' -f2 "$work/p" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
bm=$(cut -d' ' -f1 "$work/b" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
echo "  ratio (table filled / baseline mapped, medians): $(awk -v a="$pm" -v b="$bm" 'BEGIN {printf "%.2f", a / b}')"
echo "  program  peak memory:      $(cut -d' ' -f3 "$work/p" | awk '{print int($1/1024)}' | stats)"
echo "  baseline peak memory:      $(cut -d' ' -f2 "$work/b" | awk '{print int($1/1024)}' | stats)"
