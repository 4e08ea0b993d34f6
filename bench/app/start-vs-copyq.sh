#!/usr/bin/env bash
# How fast the app starts, beside CopyQ (`apt-get install copyq`) measured in the same run, on a
# virtual X server of its own with openbox, each start with a fresh profile past onboarding and
# Always on armed. One or more builds of the app are started in turn with CopyQ, round after
# round, so a busy machine weighs on every program alike (compare a build before and after a
# change in one run). Both programs are timed the same way, window against window: from launching
# the process to its main window mapped, as the X server's own event for that window reports it
# to a watcher listening before the launch (xwindowup.c); CopyQ is started with its main window
# shown (`copyq --start-server show`). For the app also, from the same launch:
#   - shown: the line the app prints a turn after showing its main window;
#   - guard: the line the app prints once protection has started ("lumivex: ready").
# Medians over the rounds; the ratio is the app's window against CopyQ's.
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
for tool in Xvfb openbox dbus-daemon cc; do
    command -v "$tool" >/dev/null || { echo "missing $tool (xvfb, openbox, dbus, gcc)"; exit 1; }
done
[ -f /usr/include/X11/Xlib.h ] || { echo "install libx11-dev first"; exit 1; }
rounds="${ROUNDS:-7}"

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

cc -O2 -o "$work/xwindowup" "$(dirname "${BASH_SOURCE[0]}")/xwindowup.c" -lX11

median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# Starts the watcher for a window of class $1 at least $2 x $3 into file $4 and returns once it
# listens.
watch_for() {
    "$work/xwindowup" "$1" "$2" "$3" 30 > "$4" &
    for _ in $(seq 500); do grep -q watching "$4" && return; sleep 0.01; done
    echo "the window watcher did not start"; exit 1
}
# The ms from $1 to the map the watcher saw (in file $2), once it has said; 0 when it saw none.
# (Called in a command substitution, where the watcher is not a child to wait for.)
mapped_since() {
    for _ in $(seq 3200); do grep -qE '^(mapped|none)' "$2" && break; sleep 0.01; done
    awk -v t0="$1" '$1 == "mapped" { print $2 - t0; found = 1 } END { if (!found) print 0 }' "$2"
}

# Prints "shown mapped guard" in ms for one start of the app in build folder $1.
start_lumivex() {
    local dir t0 pid log shown="" map guard=""
    dir="$(profile lumivex)"
    log="$work/lumivex.log"
    watch_for lumivex 400 300 "$work/lumivex.window"
    t0="$(now_ms)"
    start_in "$dir" "$1/app/lumivex" > "$log" 2>&1 &
    pid=$!
    for _ in $(seq 3000); do
        [ -z "$guard" ] && grep -q "lumivex: ready" "$log" && guard=$(( $(now_ms) - t0 ))
        [ -n "$guard" ] && break
        sleep 0.01
    done
    map="$(mapped_since "$t0" "$work/lumivex.window")"
    shown="$(sed -n 's/.*window shown at \([0-9]*\).*/\1/p' "$log" | head -1)"
    echo "$(( ${shown:-t0} - t0 )) $map ${guard:-0}"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

# The ms from launching CopyQ with its main window to that window mapped.
start_copyq_window() {
    local dir t0 pid map
    dir="$(profile copyq)"
    watch_for copyq 200 150 "$work/copyq.window"
    t0="$(now_ms)"
    start_in "$dir" copyq --start-server show > "$work/copyq.log" 2>&1 &
    pid=$!
    map="$(mapped_since "$t0" "$work/copyq.window")"
    echo "$map"
    run_in "$dir" copyq exit >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

declare -A shown mapped_at guard
theirs=()
for _ in $(seq "$rounds"); do
    for i in "${!builds[@]}"; do
        read -r s m g < <(start_lumivex "${builds[$i]}")
        shown[$i]+="$s "; mapped_at[$i]+="$m "; guard[$i]+="$g "
    done
    theirs+=("$(start_copyq_window)")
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
        'BEGIN { printf "  median: shown %d, mapped %d, guard %d; mapped / copyq mapped %.2f x\n", s, m, g, (c > 0 ? m / c : 0) }'
done
printf 'copyq: mapped %s; median %s ms\n' "${theirs[*]}" "$m_theirs"
