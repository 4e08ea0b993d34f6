#!/usr/bin/env bash
# A return to a held page off the accessibility bus, on the simulated desktop in virtual time:
# Firefox without the bus shows a guarded page, its door is answered Leave (the window that
# showed it is hidden), and 30 s later the person brings that window back. Printed: the virtual
# seconds from the window shown again to the hold's re-close ("holdReclosed"), for returns at
# every quarter second across one tick, then the least, the median and the most.
#     bench/door/held-return.sh [path/to/lumivex-sim]
# The simulator is built with the release preset (cmake --preset release) or the test preset.
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
sim="${1:-}"
if [[ -z "$sim" ]]; then
    for candidate in "$here/build/release/tools/simulator/lumivex-sim" \
                     "$here/build/test/tools/simulator/lumivex-sim"; do
        if [[ -x "$candidate" ]]; then sim="$candidate"; break; fi
    done
fi
if [[ -z "$sim" || ! -x "$sim" ]]; then
    echo "held-return: no lumivex-sim found; build it or give its path" >&2
    exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

delays=()
for quarter in 0 1 2 3 4 5 6 7; do
    back=$(awk -v q="$quarter" 'BEGIN { printf "%.2f", 50 + q * 0.25 }')
    cat > "$work/scenario.json" <<JSON
{
  "duration": 80,
  "focus": {"categories": ["Social Media"]},
  "access": {"accessibility": false, "screenRecording": true},
  "classifier": {"native": false, "rules": [
    {"contains": "Instagram", "label": "Social Media", "conf": 0.9}]},
  "apps": [
    {"pid": 601, "bundle": "org.gnome.TextEditor", "name": "Text Editor",
     "window": {"title": "notes.md", "text": "Meeting notes and the plan for the week ahead"}},
    {"pid": 603, "bundle": "firefox-esr", "name": "Firefox",
     "window": {"title": "Instagram", "url": "https://www.instagram.com/explore/",
                "text": "Instagram explore photos and reels"}}
  ],
  "timeline": [
    {"at": 0, "front": 601, "startFocus": {"work": 25}},
    {"at": 4, "front": 603},
    {"at": 14, "door": "leave"},
    {"at": 20, "front": 601},
    {"at": $back, "front": 603}
  ]
}
JSON
    "$sim" "$work/scenario.json" > "$work/out.txt"
    # Lines start with the virtual second in brackets: "[ 52.000] event    holdReclosed ...".
    delay=$(awk -v back="$back" '
        /holdReclosed/ {
            t = substr($0, 2, 8) + 0
            if (t >= back) { printf "%.2f", t - back; found = 1; exit }
        }
        END { if (!found) print "none" }' "$work/out.txt")
    echo "return at ${back}s: re-closed after ${delay} s"
    delays+=("$delay")
done
printf '%s\n' "${delays[@]}" | awk '
    $1 == "none" { none++; next }
    { v[++n] = $1 }
    END {
        if (n == 0) { print "no return was re-closed"; exit 1 }
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        printf "re-closed %d of %d: least %.2f s, median %.2f s, most %.2f s\n", n, n + none, v[1], v[int((n + 1) / 2)], v[n]
    }'
