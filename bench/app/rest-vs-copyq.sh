#!/usr/bin/env bash
# What the app costs at rest and how fast it starts, beside CopyQ (a well-liked Qt tray app from
# Debian, `apt-get install copyq`) measured in the same run, on a virtual X server of its own with
# openbox and Mesa's software GL, each program with a fresh profile:
#   - start (median of 5, interleaved): lumivex from launching the process to its main window
#     shown (the line the app prints a turn after showing it); CopyQ from launching its server to
#     the server answering a command (CopyQ shows no window of its own at start);
#   - launched without a window (lumivex --hidden, CopyQ's server): resident memory and CPU over
#     20 s after 10 s of settling;
#   - lumivex's window open at Home in front (Always on armed, the guard dot breathing), then
#     covered by another window, then minimised, then closed after being open (Alt+F4 through
#     the window manager, checked: the run stops if the window is still there): resident memory,
#     CPU and wake-ups (context switches of all threads, counted thread by thread with the threads
#     that end on the way: wakeups.sh) over 20 s each, with CopyQ's server
#     measured over the same 20 s. The closed state is measured again four minutes after the
#     close, once text recognition has let its engine go (it does after two to four minutes
#     without reading), and each closed state lists lumivex's largest mappings.
#
#     bench/app/rest-vs-copyq.sh [build folder, default build/release]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
app="$build/app/lumivex"
[ -x "$app" ] || { echo "build the app first: cmake --build $build --target lumivex"; exit 1; }
command -v copyq >/dev/null || { echo "install CopyQ first: apt-get install copyq"; exit 1; }
for tool in Xvfb openbox xdotool xmessage xwininfo dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "missing $tool (xvfb, openbox, xdotool, x11-utils, dbus)"; exit 1; }
done

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

rss_mb() { awk '/^VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status"; }
# Proportional set size: shared library pages counted by the share each process has of them.
pss_mb() { awk '/^Pss:/ {printf "%.0f", $2 / 1024}' "/proc/$1/smaps_rollup"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU used by a process over `seconds`, as a percentage of one core.
cpu_percent() {
    local pid="$1" seconds="$2" c0 c1
    c0="$(cpu_ticks "$pid")"
    sleep "$seconds"
    c1="$(cpu_ticks "$pid")"
    awk -v t=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
        'BEGIN { printf "%.2f %%", 100 * t / hz / s }'
}

source "$(dirname "${BASH_SOURCE[0]}")/wakeups.sh"
# Resident memory, CPU and wake-ups of lumivex and CopyQ over the same `seconds`.
both() {
    local label="$1" seconds="$2" o0 t0 w0 v0 o1 t1 w1 v1 s0 s1 hz
    hz="$(getconf CLK_TCK)"
    o0="$(cpu_ticks "$ours_pid")"; t0="$(cpu_ticks "$theirs_pid")"
    w0="$(thread_switches "$ours_pid")"; v0="$(thread_switches "$theirs_pid")"
    s0="$(date +%s.%N)"
    track_start "$ours_pid" "$work/track-ours"; track_start "$theirs_pid" "$work/track-theirs"
    sleep "$seconds"
    o1="$(cpu_ticks "$ours_pid")"; t1="$(cpu_ticks "$theirs_pid")"
    w1="$(thread_switches "$ours_pid")"; v1="$(thread_switches "$theirs_pid")"
    s1="$(date +%s.%N)"
    track_stop
    seconds="$(awk -v x="$s0" -v y="$s1" 'BEGIN { print y - x }')"
    awk -v l="$label" -v t=$((o1 - o0)) -v hz="$hz" -v s="$seconds" \
        -v m="$(rss_mb "$ours_pid")" -v p="$(pss_mb "$ours_pid")" \
        -v w="$(wakeups "$w0" "$w1" "$seconds" "$work/track-ours")" \
        'BEGIN { printf "%s lumivex: resident %s MB (PSS %s MB), CPU %.2f %% (%d ticks), %s\n", l, m, p, 100 * t / hz / s, t, w }'
    awk -v l="$label" -v t=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
        -v m="$(rss_mb "$theirs_pid")" -v p="$(pss_mb "$theirs_pid")" \
        -v w="$(wakeups "$v0" "$v1" "$seconds" "$work/track-theirs")" \
        'BEGIN { printf "%s copyq:   resident %s MB (PSS %s MB), CPU %.2f %% (%d ticks), %s\n", l, m, p, 100 * t / hz / s, t, w }'
}
# lumivex's main window, if it is on screen (mapped).
main_window() {
    local w
    for w in $(xdotool search --all --pid "$ours_pid" --name '^Lumivex$' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q 'IsViewable' || continue
        xwininfo -id "$w" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {exit !(w > 400 && h > 300)}' || continue
        echo "$w"; return
    done
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# The app prints "window shown at <ms>" a turn after it showed its window.
start_lumivex() {
    local dir t0 pid shown
    dir="$(profile lumivex-start)"
    t0="$(now_ms)"
    start_in "$dir" "$app" > "$work/lumivex-start.log" 2>&1 &
    pid=$!
    for _ in $(seq 3000); do grep -q "window shown at" "$work/lumivex-start.log" && break; sleep 0.01; done
    shown="$(sed -n 's/.*window shown at \([0-9]*\).*/\1/p' "$work/lumivex-start.log" | head -1)"
    echo $(( shown - t0 ))
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

echo "== start (ms, 5 starts each, interleaved): lumivex to its window shown, copyq to its server answering"
ours=(); theirs=()
for _ in 1 2 3 4 5; do
    ours+=("$(start_lumivex)")
    theirs+=("$(start_copyq copyq-start)")
done
m_ours="$(median "${ours[@]}")"
m_theirs="$(median "${theirs[@]}")"
printf 'lumivex: %s; median %s ms\n' "${ours[*]}" "$m_ours"
printf 'copyq:   %s; median %s ms\n' "${theirs[*]}" "$m_theirs"
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN { printf "lumivex / copyq: %.2f x\n", a / b }'

echo "== launched without a window, idle (10 s settling, then 20 s)"
dir="$(profile lumivex-hidden)"
start_in "$dir" "$app" --hidden > "$work/lumivex-hidden.log" 2>&1 &
sub=$!; pids+=("$sub")
cdir="$(profile copyq-hidden)"
start_in "$cdir" copyq --start-server > "$work/copyq-hidden.log" 2>&1 &
pids+=($!)
sleep 10
ours_pid="$sub"
# CopyQ's server may run on in a process of its own, and starts a clipboard monitor as a child:
# the server is the copyq process on this profile whose parent is not a copyq process.
theirs_pid=""
for p in $(pgrep -x copyq); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "XDG_CONFIG_HOME=$cdir/config" || continue
    [ "$(ps -o comm= -p "$(ps -o ppid= -p "$p" | tr -d ' ')")" = copyq ] || theirs_pid="$p"
done
[ -n "$theirs_pid" ] || { echo "copyq's server did not start"; exit 1; }
both "hidden: " 20

echo "== lumivex's window at Home, in front, idle (Always on armed: the dot breathes)"
run_in "$dir" "$app" > /dev/null 2>&1 || true  # a second launch asks the first to show
sleep 8
win="$(main_window)"
[ -n "$win" ] || { echo "the main window did not show"; exit 1; }
both "open:   " 10
xmessage -geometry 1440x900+0+0 "a window over the app" > /dev/null 2>&1 &
cover=$!; pids+=("$cover")
sleep 3
both "covered:" 10
kill "$cover" 2>/dev/null || true
sleep 1
xdotool windowminimize --sync "$win" 2>/dev/null || true
sleep 3
both "minimised:" 10
xdotool windowmap --sync "$win" 2>/dev/null || true
sleep 2
# Closed as a person closes it: the window manager's close (Alt+F4 in openbox).
xdotool windowactivate --sync "$win" 2>/dev/null || true
sleep 1
xdotool key --clearmodifiers alt+F4
for _ in $(seq 50); do [ -z "$(main_window)" ] && break; sleep 0.1; done
[ -z "$(main_window)" ] || { echo "the main window did not close"; exit 1; }
sleep 8  # the closed window's memory goes back a few seconds after it closed
closed_at="$(date +%s)"
both "closed: " 20
# Resident pages that another process maps too (a library's that CopyQ or any other program
# uses) stay counted in lumivex's resident memory when it hands its own back: they are listed
# apart, and the proportional size (PSS) shares them out.
mappings() {
    echo "-- lumivex's largest mappings $1 (resident kB, of which also mapped by another process)"
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = ($6 == "" ? "[anon]" : $6)} /^Rss:/ {rss[name] += $2}
         /^Shared_(Clean|Dirty):/ {shared[name] += $2}
         END {for (n in rss) printf "%8d %8d %s\n", rss[n], shared[n], n}' "/proc/$ours_pid/smaps" |
        sort -rn | head -12
    awk '/^(Anonymous|Rss|Shared_Clean|Shared_Dirty):/ {v[$1] += $2}
         END {printf "   anonymous %d MB, file-backed %d MB, of which also mapped by another process %d MB\n",
              v["Anonymous:"] / 1024, (v["Rss:"] - v["Anonymous:"]) / 1024,
              (v["Shared_Clean:"] + v["Shared_Dirty:"]) / 1024}' "/proc/$ours_pid/smaps_rollup"
}
mappings "with the window closed"
sleep $((closed_at + 240 - $(date +%s)))
both "closed 4 min:" 20
mappings "four minutes after the close"
run_in "$cdir" copyq exit >/dev/null 2>&1 || true
