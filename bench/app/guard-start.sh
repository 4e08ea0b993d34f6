#!/usr/bin/env bash
# How soon protection starts with the window, and how soon a guarded window in front gets its
# door, on a virtual X server of its own with openbox and Mesa's software GL, fresh profiles.
# Each round launches lumivex with its window (Always on guards games) and, the moment it prints
# that it is ready, brings a game store's window (tools/virtualdesktop's test window) to the
# front; it prints, in ms from the launch: the window shown, the guard ready, the store's window
# up, and the door's panel raised over it (the classifier's log says so). The guard's tick comes
# every 2 s, so the door comes within about one tick of the store. CopyQ's start (launch to its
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

echo "machine: $(nproc) cores"
for round in $(seq "$rounds"); do
    dir="$(profile "start-$round")"
    printf '{"beta.didOnboard": true, "ambientCategories.v1": ["Games & Gaming", "Adult", "Gambling"]}\n' \
        > "$dir/config/lumivex/lumivex.json"
    l0="$(load)"
    t0="$(now_ms)"
    start_in "$dir" "$app" > "$work/app-$round.log" 2>&1 &
    ours=$!
    shown=""; ready=""
    for _ in $(seq 6000); do
        [ -z "$shown" ] && grep -q "window shown at" "$work/app-$round.log" && shown="$(since "$t0")"
        grep -q "lumivex: ready" "$work/app-$round.log" && { ready="$(since "$t0")"; break; }
        sleep 0.01
    done
    [ -n "$ready" ] || { echo "the app did not get ready"; cat "$work/app-$round.log"; exit 1; }
    QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 "$store" --class steam \
        --title "Steam - Store - Featured & Recommended" \
        --text "STORE  Featured & Recommended
Special Offers: Top Sellers in Action RPG games
Add to Cart   Buy Now   Play Game" --size 1000x600 --font 22 > "$work/store-$round.log" 2>&1 &
    sid=$!; pids+=("$sid")
    front=""
    for _ in $(seq 2000); do grep -q "^ready " "$work/store-$round.log" && { front="$(since "$t0")"; break; }; sleep 0.01; done
    door=""
    log="$dir/data/Lumivex/classifier.log"
    for _ in $(seq 6000); do
        grep -q "door panel:" "$log" 2>/dev/null && { door="$(since "$t0")"; break; }
        sleep 0.01
    done
    kill "$ours" "$sid" 2>/dev/null || true; wait "$ours" "$sid" 2>/dev/null || true
    theirs="$(start_copyq "copyq-$round")"
    printf 'round %s: lumivex window shown %s ms, ready %s ms, store in front %s ms, door %s ms (%s ms after ready); copyq start %s ms; load %s-%s\n' \
        "$round" "${shown:-?}" "$ready" "${front:-?}" "${door:-none}" \
        "$([ -n "$door" ] && echo $((door - ready)) || echo -)" "$theirs" "$l0" "$(load)"
done
