#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each briefly over its seed corpus: a
# regression run of seconds, not a campaign. Skipped, with a message, where clang is missing.
#   LUMIVEX_FUZZ_SECONDS   seconds per target (default 5)
#   LUMIVEX_FUZZ_BUILD_DIR build folder (default build/fuzz)
#   LUMIVEX_FUZZ_JOBS      parallel jobs (default: every core)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
    echo "fuzz: clang is not installed; the fuzz targets are skipped"
    exit 0
fi

build="${LUMIVEX_FUZZ_BUILD_DIR:-$root/build/fuzz}"
seconds="${LUMIVEX_FUZZ_SECONDS:-5}"
jobs="${LUMIVEX_FUZZ_JOBS:-$(nproc)}"
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
run() {
    local target="$1" corpus="$here/corpus/${1#Fuzz}"
    # A scratch copy: what the run finds stays out of the committed corpus.
    local scratch
    scratch="$(mktemp -d)"
    if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$build/$target-" "$scratch" "$corpus" >"$build/$target.log" 2>&1; then
        echo "fuzz: $target ok"
        rm -rf "$scratch"
    else
        echo "fuzz: $target FAILED (see $build/$target.log)"
        tail -n 40 "$build/$target.log"
        rm -rf "$scratch"
        return 1
    fi
}
pids=()
for source in "$here"/Fuzz*.cpp; do
    name="$(basename "$source" .cpp)"
    run "$name" &
    pids+=($!)
    # Half the machine at a time.
    if (( ${#pids[@]} >= (jobs + 1) / 2 )); then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
