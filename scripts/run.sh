#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts Lumivex.
# With a display the app opens its window. Without one (a server, CI) it runs under a virtual X
# server on the example scenario (a simulated desktop where a browser tab lands on a guarded
# site and the door appears), saves screenshots to a folder outside the repository, prints that
# folder and exits. Arguments are passed to the app (for example --scenario FILE).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

build="${LUMIVEX_BUILD_DIR:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

app="$build/app/lumivex"
if [ ! -x "$app" ]; then
    # Without Qt only the core builds: show the engine on the simulator instead.
    echo "run: the app needs Qt 6; running the simulator instead."
    exec "$build/tools/simulator/lumivex-sim" "$root/tools/simulator/scenarios/example.json"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "$@"
fi

shots="$(mktemp -d "${TMPDIR:-/tmp}/lumivex-screenshots.XXXXXX")"
echo "run: no display here; running the example scenario on a virtual X server for 45 s."
echo "run: screenshots go to $shots"
xvfb-run -a -s "-screen 0 1440x900x24" "$app" \
    --scenario "$root/tools/simulator/scenarios/example.json" \
    --quit-after 45 --screenshots "$shots" "$@"
echo "run: screenshots in $shots:"
ls -1 "$shots"
