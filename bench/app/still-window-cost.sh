#!/usr/bin/env bash
# What the app costs while the window in front stays still and is read from its picture, for two
# builds in the same run (the build before and this one, side by side on the same desktop, each
# with a fresh profile, Always on armed), beside CopyQ's server measured over the same time, on a
# virtual X server of its own with openbox and no accessibility bus (so every window, a browser's
# too, is read from its picture):
#   - a still window: a large window of text (xmessage, 1200 × 900) in front;
#   - Firefox ESR off the bus with a still page in front (a local page of text, a fresh profile).
# For each, both apps start without their windows once the window is in front, settle for 30 s,
# then CPU time (user + system, of all threads) is counted over the measured time: the figure is
# the percentage of one core, with the clock ticks it comes from.
#
#     bench/app/still-window-cost.sh BEFORE_APP AFTER_APP [seconds, default 180]
#
# e.g. with release builds of main and of this branch:
#     bench/app/still-window-cost.sh /tmp/before/build/release/app/lumivex \
#         build/release/app/lumivex
set -euo pipefail
before="${1:?the app of the build before}"
after="${2:?the app of this build}"
seconds="${3:-180}"
for app in "$before" "$after"; do
    [ -x "$app" ] || { echo "not a program: $app"; exit 1; }
done
command -v copyq >/dev/null || { echo "install CopyQ first: apt-get install copyq"; exit 1; }
# A system tray, as a desktop has: an app started without its window on a desktop with no tray
# opens its window after a while, and the measure would count that window.
command -v trayer >/dev/null || { echo "install a system tray first: apt-get install trayer"; exit 1; }
for tool in Xvfb openbox xdotool xmessage dbus-daemon firefox-esr; do
    command -v "$tool" >/dev/null || { echo "missing $tool (xvfb, openbox, xdotool, x11-utils, dbus, firefox-esr)"; exit 1; }
done

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"

# CopyQ's server, to measure beside.
cdir="$(profile copyq)"
start_in "$cdir" copyq --start-server > "$work/copyq.log" 2>&1 &
pids+=($!)
sleep 3
copyq_pid=""
for p in $(pgrep -x copyq); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "XDG_CONFIG_HOME=$cdir/config" || continue
    [ "$(ps -o comm= -p "$(ps -o ppid= -p "$p" | tr -d ' ')")" = copyq ] || copyq_pid="$p"
done
[ -n "$copyq_pid" ] || { echo "copyq's server did not start"; exit 1; }

# Both builds, started without their windows; their process ids in before_pid and after_pid.
start_both() {
    local label="$1" dir
    dir="$(profile "before-$label")"
    start_in "$dir" "$before" --hidden > "$work/before-$label.log" 2>&1 &
    before_pid=$!; pids+=("$before_pid")
    dir="$(profile "after-$label")"
    start_in "$dir" "$after" --hidden > "$work/after-$label.log" 2>&1 &
    after_pid=$!; pids+=("$after_pid")
}
stop_both() {
    kill "$before_pid" "$after_pid" 2>/dev/null || true
    wait "$before_pid" "$after_pid" 2>/dev/null || true
}
# CPU of both builds and of CopyQ over the measured time.
measure() {
    local label="$1" b0 a0 c0 b1 a1 c1 s0 s1 span
    b0="$(cpu_ticks "$before_pid")"; a0="$(cpu_ticks "$after_pid")"; c0="$(cpu_ticks "$copyq_pid")"
    s0="$(date +%s.%N)"
    sleep "$seconds"
    b1="$(cpu_ticks "$before_pid")"; a1="$(cpu_ticks "$after_pid")"; c1="$(cpu_ticks "$copyq_pid")"
    s1="$(date +%s.%N)"
    span="$(awk -v x="$s0" -v y="$s1" 'BEGIN { print y - x }')"
    for who in "before:$((b1 - b0))" "after:$((a1 - a0))" "copyq:$((c1 - c0))"; do
        awk -v l="$label" -v w="${who%%:*}" -v t="${who#*:}" -v hz="$hz" -v s="$span" \
            'BEGIN { printf "%s %-6s CPU %.2f %% of a core (%d ticks over %.0f s)\n", l, w, 100 * t / hz / s, t, s }'
    done
}

echo "== a still window read from its picture (${seconds} s after 30 s of settling)"
seq 1 40 | awk '{ printf "Line %d of a still window: quarterly notes, plans and the week ahead.\n", $1 }' \
    > "$work/still.txt"
xmessage -geometry 1200x900+0+0 -file "$work/still.txt" > /dev/null 2>&1 &
still=$!; pids+=("$still")
sleep 2
w="$(xdotool search --onlyvisible --class xmessage | head -1)"
[ -n "$w" ] && xdotool windowactivate --sync "$w" 2>/dev/null || true
start_both still
sleep 30
measure "still window:"
stop_both
kill "$still" 2>/dev/null || true

echo "== Firefox ESR off the bus, a still page in front (${seconds} s after 30 s of settling)"
mkdir -p "$work/firefox"
cat > "$work/firefox/user.js" <<'EOF'
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.policy.firstRunURL", "");
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("browser.tabs.warnOnClose", false);
EOF
{
    echo "<!doctype html><html><head><title>Weekly notes</title></head><body>"
    echo "<h1>Weekly notes</h1>"
    seq 1 30 | awk '{ printf "<p>Paragraph %d: the plans for the week, the meetings and what is left to do.</p>\n", $1 }'
    echo "</body></html>"
} > "$work/page.html"
env NO_AT_BRIDGE=1 GTK_A11Y=none firefox-esr --no-remote --profile "$work/firefox" \
    --window-size 1200,900 "file://$work/page.html" > "$work/firefox.log" 2>&1 &
firefox=$!; pids+=("$firefox")
for _ in $(seq 60); do
    xdotool search --onlyvisible --name 'Weekly notes' > /dev/null 2>&1 && break
    sleep 1
done
w="$(xdotool search --onlyvisible --name 'Weekly notes' | head -1)"
[ -n "$w" ] || { echo "Firefox's window did not show"; exit 1; }
xdotool windowactivate --sync "$w" 2>/dev/null || true
sleep 5
start_both firefox
sleep 30
measure "firefox page:"
stop_both
