#!/usr/bin/env bash
# Launch with a clean 100,000-event log (about 20 MB) against `wc -l` on the same file, measured in
# the same run, with their ratio; and the launch that has to repair the log, beside it.
#
#   bench/history/load-vs-wc.sh [build folder]
#
# The build folder defaults to build/release; bench_history is built there when missing. The
# benchmark writes the log into a folder of this run's own (so it is in the page cache for both),
# removed at the end, and `wc -l` is timed as a command, process start included, like
# `time wc -l` would. Each figure is the median of several runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
bench="$build/bench/history/bench_history"
if [ ! -x "$bench" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF >/dev/null
    cmake --build "$build" --target bench_history >/dev/null
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LUMIVEX_BENCH_HISTORY_DIR="$work"
log="$work/lumivex/beta-events.jsonl"

# The median wall time of `wc -l` on the log, in milliseconds, over 21 runs.
wc_median() {
    local times=() start end
    for _ in $(seq 21); do
        start=$EPOCHREALTIME
        wc -l "$log" >/dev/null
        end=$EPOCHREALTIME
        times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) * 1000 }')")
    done
    printf '%s\n' "${times[@]}" | sort -g | sed -n 11p
}

# The median real time of one benchmark, in milliseconds.
bench_median() {
    "$bench" --benchmark_filter="^$1\$" --benchmark_repetitions=7 \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, -v name="\"$1_median\"" '$1 == name { print $3 }'
}

clean=$(bench_median BM_LoadCleanLog)  # also writes the log
wc_before=$(wc_median)
repair=$(bench_median BM_LoadAndRepairLog)  # leaves the clean log in place
clean_again=$(bench_median BM_LoadCleanLog)
wc_after=$(wc_median)

awk -v c1="$clean" -v c2="$clean_again" -v w1="$wc_before" -v w2="$wc_after" -v r="$repair" \
    -v lines="$(wc -l <"$log")" -v bytes="$(wc -c <"$log")" 'BEGIN {
    clean = (c1 + c2) / 2; wc = (w1 + w2) / 2
    printf "log:                         %d lines, %.1f MB\n", lines, bytes / 1e6
    printf "wc -l:                       %7.2f ms  (%.2f, %.2f)\n", wc, w1, w2
    printf "launch, clean log:           %7.2f ms  (%.2f, %.2f)\n", clean, c1, c2
    printf "launch, clean log / wc -l:   %7.1f x\n", clean / wc
    printf "launch with repair:          %7.2f ms  (%.1f x wc -l)\n", r, r / wc
}'
