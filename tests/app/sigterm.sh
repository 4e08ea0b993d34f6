#!/bin/sh
# Starts the app with a settings file, waits until it is ready, sends SIGTERM and checks that it
# ended through that signal and left its settings whole: the next start reads them as they were.
set -u
app="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/lumivex" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
settings="$XDG_CONFIG_HOME/lumivex/lumivex.json"
printf '{"beta.didOnboard": true, "ambientCategories.v1": ["Adult"]}\n' > "$settings"

run_until_ready() {
    mkfifo "$work/out"
    "$app" > "$work/out" 2>"$work/err" &
    pid=$!
    exec 3<"$work/out"
    ready=""
    while IFS= read -r line <&3; do
        case "$line" in *"lumivex: ready"*) ready="$line"; break ;; esac
    done
    rm -f "$work/out"
    [ -n "$ready" ] || { echo "the app ended before it was ready"; cat "$work/err"; exit 1; }
}

run_until_ready
kill -TERM "$pid"
wait "$pid"
status=$?
exec 3<&-
# 143 = 128 + SIGTERM: ended by the signal, as without the guard.
[ "$status" -eq 143 ] || { echo "exit status $status, expected 143"; cat "$work/err"; exit 1; }

python3 - "$settings" <<'PY' || exit 1
import json, sys
values = json.load(open(sys.argv[1]))
assert values.get("beta.didOnboard") is True, values
assert values.get("ambientCategories.v1") == ["Adult"], values
PY
if ls "$XDG_CONFIG_HOME/lumivex" | grep -q unreadable; then
    echo "the settings were set aside as unreadable"; exit 1
fi
# And the next start is still onboarded and ready.
run_until_ready
kill -TERM "$pid"
wait "$pid"
exit 0
