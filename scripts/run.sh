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
mkdir -p "$build"
log="$build/build.log"
: >"$log"

# The build writes to its log; the terminal shows one progress line, and the log's errors when
# it fails.
failed() {
    printf '\n%s (the whole log: %s)\n' "$1" "$log" >&2
    grep -n -A8 -m 8 -E 'error|Error|FAILED' "$log" >&2 || tail -n 40 "$log" >&2
    exit 1
}
progress() {
    local line
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
            printf '\rrun: building %s of %s' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        fi
    done
}

# Only what the app needs: no tests, no benchmarks, no programs the tests use.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF \
    -DLUMIVEX_BENCH=OFF >>"$log" 2>&1 || failed "run: configuring the build failed."
target=lumivex
# Without Qt the app is not built; the simulator shows the engine instead.
ninja -C "$build" -t query lumivex >/dev/null 2>&1 || target=lumivex-sim
printf 'run: building %s in %s\n' "$target" "$build"
set +e
cmake --build "$build" --target "$target" -j "$(nproc)" 2>&1 | progress
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || failed "run: the build failed."
printf '\rrun: built %s.\033[K\n' "$target"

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
