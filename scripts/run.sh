#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the system.
# Until the desktop app exists this runs the simulator: the real engine on a simulated
# desktop in virtual time, from the example scenario in the repository.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

build="${LUMIVEX_BUILD_DIR:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ -x "$build/tools/simulator/lumivex-sim" ]; then
    exec "$build/tools/simulator/lumivex-sim" "${@:-$root/tools/simulator/scenarios/example.json}"
fi
echo "run: the simulator is not built yet; the core libraries built fine."
