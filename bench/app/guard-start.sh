#!/usr/bin/env bash
# How soon protection starts with the window, and how soon a guarded window in front gets its
# door, on a virtual X server of its own with openbox and Mesa's software GL, fresh profiles.
# Each round runs twice (Always on guards games):
#   - "after ready": lumivex launches with its window and, the moment it prints that it is ready,
#     a game store's window (tools/virtualdesktop's test window) comes to the front. The guard's
#     tick comes every 2 s, so the door comes within about one tick of the store and its picture's
#     recognition.
#   - "in front at launch": the store's window is in front first and lumivex starts without a
#     window (--hidden, as at login); the guard's first tick runs as soon as it is ready, so the
#     door comes within that tick and the recognition of the picture.
# It prints, in ms from the launch: the window shown, the guard ready, the store's window up, and
# the door's panel raised over it (the classifier's log says so). CopyQ's start (launch to its
# server answering) is measured in the same round, and the machine's load (1-minute average) is
# printed with each round.
#
#     bench/app/guard-start.sh [build folder, default build/release] [rounds, default 3]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/release}"
rounds="${2:-3}"
app="$build/app/lumivex"
store="$build/tools/virtualdesktop/lumivex-test-window"
[ -x "$app" ] || { echo "build the app first: cmake --build $build --target lumivex"; exit 1; }
[ -x "$store" ] || { echo "build the test window first: cmake --build $build --target lumivex-test-window"; exit 1; }
command -v copyq >/dev/null || { echo "install CopyQ first: apt-get install copyq"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/desktop.sh"

load() { awk '{print $1}' /proc/loadavg; }
since() { echo $(( $(now_ms) - $1 )); }

# The store's window, in front; waits until it is up, and prints nothing.
store_up() {
    QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 "$store" --class steam \
        --title "Steam - Store - Featured & Recommended" \
        --text "STORE  Featured & Recommended
Special Offers: Top Sellers in Action RPG games
Add to Cart   Buy Now   Play Game" --size 1000x600 --font 22 > "$1" 2>&1 &
    sid=$!; pids+=("$sid")
    for _ in $(seq 2000); do grep -q "^ready " "$1" 2>/dev/null && return 0; sleep 0.01; done
    return 1
}

echo "machine: $(nproc) cores"
for round in $(seq "$rounds"); do
    for kind in "after ready" "in front at launch"; do
        dir="$(profile "start-$round-${kind// /-}")"
        printf '{"beta.didOnboard": true, "ambientCategories.v1": ["Games & Gaming", "Adult", "Gambling"]}\n' \
            > "$dir/config/lumivex/lumivex.json"
        l0="$(load)"
        front=""
        if [ "$kind" = "in front at launch" ]; then
            store_up "$work/store-$round-first.log" || { echo "the store's window did not come up"; exit 1; }
            hidden=(--hidden)
        else
            hidden=()
        fi
        applog="$work/app-$round-${kind// /-}.log"
        t0="$(now_ms)"
        start_in "$dir" "$app" "${hidden[@]}" > "$applog" 2>&1 &
        ours=$!
        shown=""; ready=""
        for _ in $(seq 6000); do
            [ -z "$shown" ] && grep -q "window shown at" "$applog" 2>/dev/null && shown="$(since "$t0")"
            grep -q "lumivex: ready" "$applog" 2>/dev/null && { ready="$(since "$t0")"; break; }
            sleep 0.01
        done
        [ -n "$ready" ] || { echo "the app did not get ready"; cat "$applog"; exit 1; }
        if [ "$kind" = "after ready" ]; then
            store_up "$work/store-$round.log" && front="$(since "$t0")"
        else
            front="before"
        fi
        door=""
        log="$dir/data/Lumivex/classifier.log"
        for _ in $(seq 6000); do
            grep -q "door panel:" "$log" 2>/dev/null && { door="$(since "$t0")"; break; }
            sleep 0.01
        done
        kill "$ours" "$sid" 2>/dev/null || true; wait "$ours" "$sid" 2>/dev/null || true
        theirs="$(start_copyq "copyq-$round-${kind// /-}")"
        ms() { [ -n "$1" ] && [ "$1" != before ] && echo "$1 ms" || echo "${1:-none}"; }
        printf 'round %s, %s: lumivex window shown %s, ready %s ms, store in front %s, door %s (%s ms after ready); copyq start %s ms; load %s-%s\n' \
            "$round" "$kind" "$(ms "$shown")" "$ready" "$(ms "$front")" "$(ms "$door")" \
            "$([ -n "$door" ] && echo $((door - ready)) || echo -)" "$theirs" "$l0" "$(load)"
    done
done
