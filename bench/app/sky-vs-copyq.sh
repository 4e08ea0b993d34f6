#!/usr/bin/env bash
# What the open window costs at rest with each sky, beside CopyQ's server measured over the same
# seconds, on a virtual X server of its own with openbox and Mesa's software GL (llvmpipe), each
# program with a fresh profile. For each round and each sky (the GL sky; the painted sky, as on a
# machine without GL: "beta.heroSky" false):
#   - the window open at Home in front (Always on armed: the guard dot breathes), after 8 s of
#     settling: CPU (from /proc, user + system, as % of one core), wake-ups (context switches of
#     all threads, and of Qt's thread pool among them, counted thread by thread with the threads
#     that end on the way: wakeups.sh) and what reaches the X server in the window (xframes:
#     image puts a second and megapixels a second, from the server's DAMAGE reports);
#   - minimised (xdotool windowminimize), 8 s later: resident memory and CPU;
#   - brought back (xdotool windowmap): whether the window draws again, and its puts a second.
# The machine's load (1-minute average, from /proc/loadavg) is printed with every figure: the
# machine is shared, so run several rounds.
#
#     bench/app/sky-vs-copyq.sh [build folder, default build/release] [rounds, default 3]
#
# Extra environment for the app (LP_NUM_THREADS, say) is passed on from LUMIVEX_BENCH_ENV.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
rounds="${2:-3}"
app="$build/app/lumivex"
[ -x "$app" ] || { echo "build the app first: cmake --build $build --target lumivex"; exit 1; }
command -v copyq >/dev/null || { echo "install CopyQ first: apt-get install copyq"; exit 1; }
for tool in Xvfb openbox xdotool xwininfo dbus-daemon cc; do
    command -v "$tool" >/dev/null || { echo "missing $tool (xvfb, openbox, xdotool, x11-utils, dbus, gcc)"; exit 1; }
done
[ -f /usr/include/X11/extensions/Xdamage.h ] || { echo "install libxdamage-dev first"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

cc -O2 -o "$work/xframes" "$(dirname "${BASH_SOURCE[0]}")/xframes.c" -lX11 -lXdamage

load() { awk '{print $1}' /proc/loadavg; }
rss_mb() { awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
source "$(dirname "${BASH_SOURCE[0]}")/wakeups.sh"
# CPU ticks, the time and every thread's switches of a process.
sample() { echo "$(cpu_ticks "$1") $(date +%s.%N) $(thread_switches "$1")"; }
# CPU (% of a core) and wake-ups a second of process $3 between two samples, with the tracker's
# file $4 of the time between them.
rate() {
    local before="$1" after="$2" hz seconds b a
    hz="$(getconf CLK_TCK)"
    read -r -a b <<< "$before"
    read -r -a a <<< "$after"
    seconds="$(awk -v x="${b[1]}" -v y="${a[1]}" 'BEGIN { print y - x }')"
    awk -v t=$(( a[0] - b[0] )) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "CPU %5.1f %%, ", 100 * t / hz / s }'
    wakeups "${b[2]:-}" "${a[2]:-}" "$seconds" "$4"
}
# Samples both programs, runs the command, samples them again: sets ours_rate and theirs_rate.
measure_both() {
    local a0 c0 a1 c1
    a0="$(sample "$ours")"; c0="$(sample "$theirs")"
    track_start "$ours" "$work/track-ours"; track_start "$theirs" "$work/track-theirs"
    "$@"
    a1="$(sample "$ours")"; c1="$(sample "$theirs")"
    track_stop
    ours_rate="$(rate "$a0" "$a1" "$ours" "$work/track-ours")"
    theirs_rate="$(rate "$c0" "$c1" "$theirs" "$work/track-theirs")"
}
frames_for() { frames="$("$work/xframes" "$1" "$2")"; }
main_window() {
    local w
    for w in $(xdotool search --all --pid "$1" --name '^Lumivex$' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'IsViewable' || continue
        xwininfo -id "$w" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {exit !(w > 400 && h > 300)}' || continue
        echo "$w"; return
    done
}

# CopyQ's server for the whole run.
cdir="$(profile copyq)"
start_in "$cdir" copyq --start-server > "$work/copyq.log" 2>&1 &
pids+=($!)
sleep 3
theirs=""
for p in $(pgrep -x copyq); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "XDG_CONFIG_HOME=$cdir/config" || continue
    [ "$(ps -o comm= -p "$(ps -o ppid= -p "$p" | tr -d ' ')")" = copyq ] || theirs="$p"
done
[ -n "$theirs" ] || { echo "copyq's server did not start"; exit 1; }

echo "machine: $(nproc) cores; app environment: ${LUMIVEX_BENCH_ENV:-(none)}"
for round in $(seq "$rounds"); do
    for sky in gl painted; do
        dir="$(profile "$sky-$round")"
        if [ "$sky" = painted ]; then
            printf '{"beta.didOnboard": true, "ambientCategories.v1": ["Adult"], "beta.heroSky": false}\n' \
                > "$dir/config/lumivex/lumivex.json"
        fi
        # shellcheck disable=SC2086
        start_in "$dir" env ${LUMIVEX_BENCH_ENV:-} "$app" > "$work/$sky.log" 2>&1 &
        ours=$!
        win=""
        for _ in $(seq 300); do win="$(main_window "$ours")"; [ -n "$win" ] && break; sleep 0.1; done
        [ -n "$win" ] || { echo "the main window did not show"; kill "$ours"; exit 1; }
        sleep 8
        l0="$(load)"
        measure_both frames_for "$win" 10
        printf 'round %s %-7s open:      lumivex %s, %s; copyq %s; load %s-%s\n' "$round" "$sky" \
            "$ours_rate" "$frames" "$theirs_rate" "$l0" "$(load)"

        xdotool windowminimize --sync "$win" 2>/dev/null || true
        sleep 8
        l0="$(load)"
        measure_both sleep 5
        printf 'round %s %-7s minimised: lumivex resident %s MB, %s; copyq resident %s MB, %s; load %s\n' \
            "$round" "$sky" "$(rss_mb "$ours")" "$ours_rate" "$(rss_mb "$theirs")" \
            "$theirs_rate" "$l0"

        xdotool windowmap --sync "$win" 2>/dev/null || true
        xdotool windowactivate --sync "$win" 2>/dev/null || true
        sleep 4
        back="$("$work/xframes" "$win" 5)"
        printf 'round %s %-7s back:      lumivex resident %s MB, %s; load %s\n' "$round" "$sky" \
            "$(rss_mb "$ours")" "$back" "$(load)"
        kill "$ours"; wait "$ours" 2>/dev/null || true
    done
done
run_in "$cdir" copyq exit >/dev/null 2>&1 || true
