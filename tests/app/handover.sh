#!/bin/sh
# Starts the app, then launches it again on the same settings and history: the second launch asks
# the running copy to raise its window and leaves; one from another runtime folder (another login
# session of the same person) leaves too, and only once the first has ended does a launch run.
set -u
app="$1"
work="$(mktemp -d)"
first=""
cleanup() {
    [ -n "$first" ] && kill -KILL "$first" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/lumivex" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/run2"
chmod 700 "$XDG_RUNTIME_DIR" "$work/run2"
printf '{"beta.didOnboard": true, "ambientCategories.v1": []}\n' \
    > "$XDG_CONFIG_HOME/lumivex/lumivex.json"

fail() {
    echo "$1"
    echo "--- first copy's output:"; cat "$work/first.out" 2>/dev/null
    echo "--- first copy's errors:"; cat "$work/first.err" 2>/dev/null
    exit 1
}

# Waits (at most 60 s) until the first copy's output holds the text.
wait_for() {
    i=0
    while ! grep -q "$1" "$work/first.out" 2>/dev/null; do
        kill -0 "$first" 2>/dev/null || fail "the first copy ended while waiting for: $1"
        i=$((i + 1))
        [ "$i" -le 600 ] || fail "the first copy never printed: $1"
        sleep 0.1
    done
}

# A later launch: its exit status and what it printed, in $work/later.out.
launch() {
    env "$@" timeout 60 "$app" > "$work/later.out" 2> "$work/later.err"
}

"$app" > "$work/first.out" 2> "$work/first.err" &
first=$!
wait_for "lumivex: ready"

# The same session: handed over, and the running copy raised its window.
launch || fail "the second launch failed ($?): $(cat "$work/later.out" "$work/later.err")"
grep -q "asked it to show its window" "$work/later.out" ||
    fail "the second launch did not hand over: $(cat "$work/later.out" "$work/later.err")"
grep -q "lumivex: ready" "$work/later.out" && fail "the second launch ran as a second copy"
wait_for "raised the window for another launch"

# Another runtime folder, the same files: it leaves as well, without running.
launch XDG_RUNTIME_DIR="$work/run2" ||
    fail "the launch from another session failed ($?): $(cat "$work/later.out" "$work/later.err")"
grep -q "already running" "$work/later.out" ||
    fail "a launch from another session ran a second copy: $(cat "$work/later.out")"
grep -q "lumivex: ready" "$work/later.out" && fail "a launch from another session ran"

# Once the first copy has ended, a launch runs again.
kill -TERM "$first"
wait "$first"
first=""
"$app" > "$work/first.out" 2> "$work/first.err" &
first=$!
wait_for "lumivex: ready"
kill -TERM "$first"
wait "$first"
first=""
exit 0
