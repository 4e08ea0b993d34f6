#!/usr/bin/env bash
# How fast the app starts, beside CopyQ (`apt-get install copyq`) measured in the same run, on a
# virtual X server of its own with openbox, each start with a fresh profile past onboarding and
# Always on armed. One or more builds of the app are started in turn with CopyQ, round after
# round, so a busy machine weighs on every program alike (compare a build before and after a
# change in one run). For each start of the app, from launching the process:
#   - shown: the line the app prints a turn after showing its main window;
#   - mapped: the main window viewable on the X server, seen from outside (polled every 10 ms);
#   - guard: the line the app prints once protection has started ("lumivex: ready").
# CopyQ: from launching its server to the server answering a command (it shows no window).
# Medians over the rounds; the ratio is mapped against CopyQ.
#
#     bench/app/start-vs-copyq.sh [build folder ...] (default build/release; ROUNDS=7)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("$root/build/release")
for build in "${builds[@]}"; do
    [ -x "$build/app/lumivex" ] || { echo "build the app first: cmake --build $build --target lumivex"; exit 1; }
done
command -v copyq >/dev/null || { echo "install CopyQ first: apt-get install copyq"; exit 1; }
for tool in Xvfb openbox xdotool xwininfo dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "missing $tool (xvfb, openbox, xdotool, x11-utils, dbus)"; exit 1; }
done
rounds="${ROUNDS:-7}"

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

mapped() {
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$1" --name '^Lumivex$' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'IsViewable' && return 0
    done
    return 1
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# Prints "shown mapped guard" in ms for one start of the app in build folder $1.
start_lumivex() {
    local dir t0 pid log shown="" map="" guard=""
    dir="$(profile lumivex)"
    log="$work/lumivex.log"
    t0="$(now_ms)"
    start_in "$dir" "$1/app/lumivex" > "$log" 2>&1 &
    pid=$!
    for _ in $(seq 3000); do
        [ -z "$map" ] && mapped "$pid" && map=$(( $(now_ms) - t0 ))
        [ -z "$guard" ] && grep -q "lumivex: ready" "$log" && guard=$(( $(now_ms) - t0 ))
        [ -n "$map" ] && [ -n "$guard" ] && break
        sleep 0.01
    done
    shown="$(sed -n 's/.*window shown at \([0-9]*\).*/\1/p' "$log" | head -1)"
    echo "$(( shown - t0 )) ${map:-0} ${guard:-0}"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

declare -A shown mapped_at guard
theirs=()
for _ in $(seq "$rounds"); do
    for i in "${!builds[@]}"; do
        read -r s m g < <(start_lumivex "${builds[$i]}")
        shown[$i]+="$s "; mapped_at[$i]+="$m "; guard[$i]+="$g "
    done
    theirs+=("$(start_copyq copyq)")
done
m_theirs="$(median "${theirs[@]}")"
echo "== start (ms, median of $rounds, interleaved)"
for i in "${!builds[@]}"; do
    # shellcheck disable=SC2086
    ms="$(median ${shown[$i]})"; mm="$(median ${mapped_at[$i]})"; mg="$(median ${guard[$i]})"
    echo "${builds[$i]}: shown ${shown[$i]}"
    echo "${builds[$i]}: mapped ${mapped_at[$i]}"
    echo "${builds[$i]}: guard ${guard[$i]}"
    awk -v s="$ms" -v m="$mm" -v g="$mg" -v c="$m_theirs" \
        'BEGIN { printf "  median: shown %d, mapped %d, guard %d; mapped / copyq %.2f x\n", s, m, g, m / c }'
done
printf 'copyq: %s; median %s ms\n' "${theirs[*]}" "$m_theirs"
