#!/usr/bin/env bash
# A return to a held page in a real browser: the app and Chromium (or Firefox ESR) on a virtual X
# server of their own with openbox, a session bus and the accessibility bus, fresh profiles
# (Always on guards films and series, with an exact site rule on the page's host). The browser
# shows a video page in front of a work tab; the page gets its door, the door is answered Leave
# (Escape), and once the Leave's settling seconds are over the person brings the page back:
# Ctrl+Shift+T where Leave closed its tab, the window asked back where Leave hid it. Each return
# is timed from the page shown again (the active window titled after it, not hidden) to the
# hold's re-close (its window hidden or its tab gone); a door the re-close comes with is answered
# Leave again before the next return. Printed: each return's seconds ("none" when the page stayed
# 20 s), then the least, the median and the most, and the machine's load.
#
#     bench/door/held-return-browser.sh [build folder, default build/release] [returns, default 5]
#                                       [browser: chromium (default), chromium-flag, firefox]
#                                       [the app of the build before, to measure in the same run]
#
# "chromium-flag" starts Chromium with --force-renderer-accessibility (its pages on the bus).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
returns="${2:-5}"
browser="${3:-chromium}"
before="${4:-}"
app="$build/app/lumivex"
[ -x "$app" ] || { echo "build the app first: cmake --build $build --target lumivex"; exit 1; }
[ -z "$before" ] || [ -x "$before" ] || { echo "no app at $before"; exit 1; }
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "install at-spi2-core first"; exit 1; }
command -v xdotool >/dev/null || { echo "install xdotool first"; exit 1; }
case "$browser" in
    chromium | chromium-flag) command -v chromium >/dev/null || { echo "apt-get install -y chromium"; exit 1; } ;;
    firefox) [ -x /usr/lib/firefox-esr/firefox-esr ] || { echo "apt-get install -y firefox-esr"; exit 1; } ;;
    *) echo "browser: chromium, chromium-flag or firefox"; exit 1 ;;
esac

source "$root/bench/app/desktop.sh"

GSETTINGS_BACKEND=memory "$launcher" --launch-immediately > "$work/atspi.log" 2>&1 &
pids+=($!)
sleep 1

# The pages, served on this machine; *.test resolves here in the browser.
site="$work/site"
mkdir -p "$site"
page() {
    printf '<!doctype html><html><head><meta charset="utf-8"><title>%s</title></head><body><h1>%s</h1><p>%s</p></body></html>\n' \
        "$2" "$2" "$3" > "$site/$1.html"
}
notesTitle="Team notes: sprint planning and release checklist"
clipsTitle="Watch free movies and TV series online - full episodes streaming"
page notes "$notesTitle" "Agenda for Tuesday: review the release checklist, assign the open bugs in the installer, and agree on the date of the next build."
page clips "$clipsTitle" "Trending now: the new season of the crime drama, all episodes streaming in HD. Continue watching: episode 4. Trailers, box office hits and film premieres."
python3 "$root/tests/walk/browser/page_server.py" "$site" "$work/port" "$work/reports" > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port="$(cat "$work/port")"

load() { awk '{print $1}' /proc/loadavg; }
log_has() { tail -c +"$(($2 + 1))" "$1" 2>/dev/null | grep -q -- "$3"; }
size_of() { wc -c < "$1" 2>/dev/null || echo 0; }
active_title() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
hidden() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN; }
# The page in front: the active window is titled after it and shows.
page_shown() {
    local w
    w="$(xdotool getactivewindow 2>/dev/null)" || return 1
    [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == *"Watch free movies"* ]] && ! hidden "$w"
}
page_gone() { ! page_shown; }
wait_until() {  # seconds, command...
    local until=$(( $(now_ms) + $1 * 1000 )); shift
    while [ "$(now_ms)" -lt "$until" ]; do "$@" && return 0; sleep 0.05; done
    return 1
}

start_browser() {  # profile folder; sets `bpid`
    local dir="$1"
    case "$browser" in
        chromium | chromium-flag)
            local flag=()
            [ "$browser" = chromium-flag ] && flag=(--force-renderer-accessibility)
            (exec env HOME="$dir/home" GNOME_ACCESSIBILITY=1 chromium --no-sandbox \
                --user-data-dir="$dir/browser" --no-first-run --no-default-browser-check \
                --password-store=basic --disable-features=Translate --disable-gpu \
                --host-resolver-rules="MAP *.test 127.0.0.1" "${flag[@]}" \
                "http://clips.test:$port/clips.html" "http://work.test:$port/notes.html") \
                > "$dir/browser.log" 2>&1 &
            ;;
        firefox)
            mkdir -p "$dir/browser"
            printf 'user_pref("network.dns.localDomains", "work.test,clips.test");\nuser_pref("browser.shell.checkDefaultBrowser", false);\nuser_pref("browser.aboutwelcome.enabled", false);\nuser_pref("browser.tabs.warnOnClose", false);\nuser_pref("datareporting.policy.dataSubmissionEnabled", false);\n' \
                > "$dir/browser/user.js"
            (exec env HOME="$dir/home" GNOME_ACCESSIBILITY=1 MOZ_CRASHREPORTER_DISABLE=1 \
                /usr/lib/firefox-esr/firefox-esr --profile "$dir/browser" \
                "http://clips.test:$port/clips.html" "http://work.test:$port/notes.html") \
                > "$dir/browser.log" 2>&1 &
            ;;
    esac
    bpid=$!
    pids+=($bpid)
}

# Answers the door drawn since `from` in the diagnostics log with Leave (Escape at the door).
answer_leave() {  # log, from
    local log="$1" from="$2" attempt
    for attempt in 1 2 3; do
        xdotool key Escape 2>/dev/null || true
        wait_until 5 log_has "$log" "$from" "door: Leave via" && return 0
    done
    return 1
}

# KEEP_LOGS=folder keeps each run's logs there (the diagnostics, the app's and the browser's output).
keep() {  # name, profile folder, app log
    [ -n "${KEEP_LOGS:-}" ] || return 0
    cp "$2/data/Lumivex/classifier.log" "$KEEP_LOGS/$1.classifier.log" 2>/dev/null || true
    cp "$3" "$KEEP_LOGS/$1.app.log" 2>/dev/null || true
    cp "$2/browser.log" "$KEEP_LOGS/$1.browser.log" 2>/dev/null || true
}

# SHOTS=folder keeps a picture of the screen at the first door and at the first re-close there.
shot() {
    [ -n "${SHOTS:-}" ] && command -v import >/dev/null || return 0
    sleep 0.5
    import -window root "$SHOTS/$1.png" 2>/dev/null || true
}

# One run of one app: prints each return's seconds; sets `times`.
run() {
    local app="$1" name="$2" dir log applog ours from w t0 shown closed
    times=()
    dir="$(profile "$name")"
    local rules='{"domainRules":[{"ruleID":"7C1E9A52-3D4B-4E6F-8A90-1B2C3D4E5F60","domain":"clips.test"}],"apps":[]}'
    printf '{"beta.didOnboard": true, "nurture.launcherOpened.v1": true, "ambientCategories.v1": ["Movies & TV", "Adult", "Gambling"], "ambientRules.v1": {"$data": "%s"}}\n' \
        "$(printf '%s' "$rules" | base64 -w0)" > "$dir/config/lumivex/lumivex.json"
    applog="$work/$name.app.log"
    (start_in "$dir" "$app" --hidden) > "$applog" 2>&1 &
    ours=$!; pids+=($ours)
    wait_until 60 grep -q "lumivex: ready" "$applog" || { echo "$name: the app is not ready"; return; }
    log="$dir/data/Lumivex/classifier.log"
    start_browser "$dir"
    from=0
    if ! wait_until 120 log_has "$log" "$from" "door panel:"; then
        echo "$name: no door over the video page"; keep "$name" "$dir" "$applog"
        kill "$ours" "$bpid" 2>/dev/null || true; return
    fi
    sleep 1
    shot "$name-door"
    from="$(size_of "$log")"
    answer_leave "$log" "$from" || { echo "$name: Leave not taken"; keep "$name" "$dir" "$applog"; return; }
    for r in $(seq "$returns"); do
        # Gone from the screen, and the Leave's settling seconds over.
        wait_until 20 page_gone || true
        sleep 7
        from="$(size_of "$log")"
        w="$(xdotool search --onlyvisible --pid "$bpid" 2>/dev/null | head -1 || true)"
        local gone
        gone="$(xdotool search --pid "$bpid" 2>/dev/null | while read -r x; do hidden "$x" && echo "$x"; done | head -1 || true)"
        if [ -n "$gone" ]; then
            xdotool windowactivate "$gone" 2>/dev/null || true
        else
            [ -n "$w" ] && xdotool windowactivate --sync "$w" 2>/dev/null || true
            xdotool key ctrl+shift+t 2>/dev/null || true
        fi
        if ! wait_until 20 page_shown; then times+=("not shown"); continue; fi
        shown="$(now_ms)"
        if wait_until 20 page_gone; then
            closed="$(now_ms)"
            [ "$r" = 1 ] && shot "$name-reclosed"
            times+=("$(awk -v d=$((closed - shown)) 'BEGIN { printf "%.2f", d / 1000 }')")
        else
            times+=("none")
        fi
        # The hold's door that may come with the re-close is answered Leave too.
        if wait_until 4 log_has "$log" "$from" "door panel:"; then
            answer_leave "$log" "$from" || true
        fi
    done
    keep "$name" "$dir" "$applog"
    kill "$bpid" "$ours" 2>/dev/null || true
    wait "$bpid" "$ours" 2>/dev/null || true
}

summary() {
    printf '%s\n' "$@" | awk '
        $1 ~ /^[0-9.]+$/ { v[++n] = $1; next } { other++ }
        END {
            if (n == 0) { print "none re-closed"; exit }
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
            printf "re-closed %d of %d: least %.2f s, median %.2f s, most %.2f s\n", n, n + other, v[1], v[int((n + 1) / 2)], v[n]
        }'
}

echo "machine: $(nproc) cores, load $(load); browser: $browser"
if [ -n "$before" ]; then
    run "$before" before
    echo "before: ${times[*]:-}"
    summary "${times[@]:-}"
fi
run "$app" this
echo "this:   ${times[*]:-}"
summary "${times[@]:-}"
echo "load: $(load)"
