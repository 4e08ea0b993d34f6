#!/usr/bin/env bash
# How soon a guarded browser page whose tree on the accessibility bus stays empty gets its door,
# after its text comes, on a busy machine: the app and the page pinned to two cores (taskset)
# beside three busy loops on the same two, on a virtual X server of its own with openbox, a session
# bus and the accessibility bus, fresh profiles (Always on guards games).
#
# The page is tools/virtualdesktop's test window as a browser on the bus ("--bare": its document
# there has neither address nor text, as a browser's while it replaces a page), whose window shows
# the page's text 4 s after its title ("--text-after"), printing the moment it does. Each round
# starts the app, waits until it is ready, brings the page up and waits for the door's panel (the
# classifier's log says so), at most 40 s. A plain window is read from its picture first
# (WARM_SECONDS, default 12), so that the recognizer has started, as on a desktop in use. It prints, per build and round, the door in ms after the
# page's text ("none" without a door), and the machine's load.
#
#     bench/app/empty-tree-door.sh [build folder, default build/release] [rounds, default 3]
#                                  [the app of the build before, to measure in the same run]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
rounds="${2:-3}"
before="${3:-}"
app="$build/app/lumivex"
page="$build/tools/virtualdesktop/lumivex-test-window"
[ -x "$app" ] || { echo "build the app first: cmake --build $build --target lumivex"; exit 1; }
[ -x "$page" ] || { echo "build the test window first: cmake --build $build --target lumivex-test-window"; exit 1; }
[ -z "$before" ] || [ -x "$before" ] || { echo "no app at $before"; exit 1; }
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "install at-spi2-core first"; exit 1; }
command -v taskset >/dev/null || { echo "install util-linux first (taskset)"; exit 1; }
[ "$(nproc)" -ge 2 ] || { echo "two cores are needed to pin to"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

# The accessibility bus of this session; whether applications join is its own setting, kept in
# memory here, so only the page (which joins by itself) is on it.
GSETTINGS_BACKEND=memory "$launcher" --launch-immediately > "$work/atspi.log" 2>&1 &
pids+=($!)
sleep 1

cores=0,1
load() { awk '{print $1}' /proc/loadavg; }

title="Featured & Recommended"
text="STORE  Featured & Recommended
Special Offers: Top Sellers in Action RPG games
Add to Cart   Buy Now   Play Game   Wishlist"

# One round of one app: sets `result` to the door's time after the page's text in ms, or "none".
# Run in this shell, not a subshell: a subshell would run the exit trap of desktop.sh.
round() {
    local app="$1" name="$2" dir applog pagelog log shown door busy=()
    dir="$(profile "$name")"
    printf '{"beta.didOnboard": true, "ambientCategories.v1": ["Games & Gaming", "Adult", "Gambling"]}\n' \
        > "$dir/config/lumivex/lumivex.json"
    # The test window is this desktop's Firefox ESR.
    mkdir -p "$dir/data/applications"
    printf '[Desktop Entry]\nType=Application\nName=Firefox ESR\nExec=firefox-esr\nStartupWMClass=firefox-esr\n' \
        > "$dir/data/applications/firefox-esr.desktop"
    # Started straight from this shell (taskset becomes the loop), so that `$!` is the loop itself.
    for _ in 1 2 3; do
        taskset -c "$cores" sh -c 'while :; do :; done' &
        busy+=($!); pids+=($!)
    done
    applog="$work/$name.app.log"
    (start_in "$dir" taskset -c "$cores" "$app") > "$applog" 2>&1 &
    local ours=$!; pids+=($ours)
    for _ in $(seq 12000); do
        grep -q "lumivex: ready" "$applog" 2>/dev/null && break
        sleep 0.01
    done
    if ! grep -q "lumivex: ready" "$applog"; then
        result="not ready"
        kill "$ours" "${busy[@]}" 2>/dev/null || true
        return
    fi
    # A plain window read from its picture first, as on a desktop in use: the recognizer has
    # started (it starts with its first picture, which costs seconds on cores this busy).
    (exec env QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 "$page" --class notes --title "Notes" \
        --text "Agenda for Tuesday: review the release checklist and assign the open bugs" \
        --size 1000x600 --font 22) > "$work/$name.notes.log" 2>&1 &
    local notes=$!; pids+=($notes)
    log="$dir/data/Lumivex/classifier.log"
    sleep "${WARM_SECONDS:-12}"
    kill "$notes" 2>/dev/null || true
    wait "$notes" 2>/dev/null || true
    pagelog="$work/$name.page.log"
    (exec env QT_QPA_PLATFORM=xcb taskset -c "$cores" "$page" --class firefox-esr \
        --tabs "$title" --addresses "" --bare --text-after 4 --text "$text" \
        --size 1000x600 --font 22) > "$pagelog" 2>&1 &
    local sid=$!; pids+=($sid)
    local from shown=""
    from="$(wc -c < "$log" 2>/dev/null || echo 0)"
    door=""
    for _ in $(seq 5000); do
        [ -z "$shown" ] && shown="$(sed -n 's/^text //p' "$pagelog" 2>/dev/null | head -1)"
        if tail -c +"$((from + 1))" "$log" 2>/dev/null | grep -q "door panel:"; then
            door="$(now_ms)"
            break
        fi
        if [ -n "$shown" ] && [ $(( $(now_ms) - shown )) -gt 40000 ]; then break; fi
        sleep 0.01
    done
    if [ -z "$shown" ]; then
        result="no text"
    elif [ -z "$door" ]; then
        result="none"
    else
        result=$(( door - shown ))
    fi
    # KEEP_LOGS=folder keeps each round's logs there (the diagnostics, the app's output, the page's).
    if [ -n "${KEEP_LOGS:-}" ]; then
        cp "$log" "$KEEP_LOGS/$name.classifier.log" 2>/dev/null || true
        cp "$applog" "$KEEP_LOGS/$name.app.log" 2>/dev/null || true
        cp "$pagelog" "$KEEP_LOGS/$name.page.log" 2>/dev/null || true
    fi
    kill "$sid" "$ours" "${busy[@]}" 2>/dev/null || true
    wait "$sid" "$ours" "${busy[@]}" 2>/dev/null || true
}

echo "machine: $(nproc) cores; pinned to $cores beside three busy loops"
printf '%-8s %-6s %-22s %s\n' round build "door after text (ms)" load
for r in $(seq "$rounds"); do
    if [ -n "$before" ]; then
        round "$before" "before-$r"
        printf '%-8s %-6s %-22s %s\n' "$r" before "$result" "$(load)"
    fi
    round "$app" "this-$r"
    printf '%-8s %-6s %-22s %s\n' "$r" this "$result" "$(load)"
done
