#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the layers' includes, builds everything with
# AddressSanitizer and UBSan, runs the fuzz targets briefly and then every test.
# Warnings are errors here (and so in CI); an ordinary build only shows them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

# Every C++ file the repository tracks is as clang-format (the root .clang-format) leaves it.
(cd "$root" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror)

# Every include in the product runs down the layers (docs/STYLE.md), and nothing in it includes
# tools/ or tests/.
python3 "$root/scripts/check-layers.py" --root "$root"

build="${LUMIVEX_BUILD_DIR:-$root/build/test}"
jobs="$(nproc)"
# Configured through the `test` preset (CMakePresets.json), the one place its options are kept:
# sanitizers, warnings as errors, the walk through the live app (tests/walk), line tables only
# (-g1, enough for the sanitizers' stack traces) and the tests' own code at -Og. The preset gives
# every option on each run, so a build dir configured otherwise gets them back.
(cd "$root" && cmake --preset test -B "$build" >/dev/null)
cmake --build "$build" -j "$jobs"

# The fuzz targets, briefly over their seed corpora (skipped where clang is missing).
"$root/tests/fuzz/run.sh"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=$?
# A long run's log is read from its two ends: repeat what failed where the end of it shows.
if [ "$status" -ne 0 ]; then
    echo "---- the failures again (from $build/Testing/Temporary/LastTest.log) ----"
    grep -A 14 -E ': Failure$' "$build/Testing/Temporary/LastTest.log" | cut -c 1-300 | head -n 160 || true
fi
exit "$status"
