#!/usr/bin/env bash
# The app's start and size, on the simulated desktop of the example scenario (a Focus runs and a
# door opens at about 12 s):
#   - start: from launching the process to the main window shown (median of 5 starts);
#   - resident memory after a minute of the running Focus, with the main window open, and in a
#     second run started without its window (tray only);
#   - CPU time used over 20 s at rest after that minute.
# Runs under a virtual X server when there is no display. Settings and history stay in memory
# (a scenario run touches no files of the person's).
#     bench/app/app-start-and-memory.sh [build folder, default build/release]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
app="$build/app/lumivex"
scenario="$root/tools/simulator/scenarios/example.json"
[ -x "$app" ] || { echo "build the app first: cmake --build $build --target lumivex"; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1440x900x24" "$0" "$@"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now_ms() { date +%s%3N; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Waits for a line of the app's output; the app prints it with the wall time in ms.
wait_for() {
    local file="$1" pattern="$2"
    for _ in $(seq 1 600); do
        grep -q "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "timed out waiting for '$pattern'" >&2
    return 1
}

echo "== start to main window shown (5 starts)"
starts=()
for i in 1 2 3 4 5; do
    out="$work/start-$i"
    t0="$(now_ms)"
    "$app" --scenario "$scenario" --quit-after 3 > "$out" 2>&1 &
    pid=$!
    wait_for "$out" "window shown at"
    shown="$(sed -n 's/.*window shown at \([0-9]*\).*/\1/p' "$out" | head -1)"
    starts+=($((shown - t0)))
    wait "$pid" || true
done
sorted=($(printf '%s\n' "${starts[@]}" | sort -n))
echo "starts (ms): ${starts[*]}; median ${sorted[2]} ms"

measure() {
    local label="$1"; shift
    local out="$work/$label"
    "$app" --scenario "$scenario" --quit-after 100 "$@" > "$out" 2>&1 &
    local pid=$!
    sleep 60
    local rss; rss="$(rss_kb "$pid")"
    local c0; c0="$(cpu_ticks "$pid")"
    sleep 20
    local c1; c1="$(cpu_ticks "$pid")"
    local hz; hz="$(getconf CLK_TCK)"
    echo "$label: resident $((rss / 1024)) MB after 60 s; CPU over the next 20 s:" \
        "$(awk -v t=$((c1 - c0)) -v hz="$hz" 'BEGIN {printf "%.2f s (%.1f %%)", t / hz, 100 * t / hz / 20}')"
    grep -q "door     choosing" "$out" && echo "  (the door opened during the run)"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
echo "== after a minute of a running Focus"
measure "window-open"
measure "tray-only" --hidden
