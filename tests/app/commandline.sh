#!/bin/sh
# The command line as a person meets it: --help, --version and a mistyped option answer without
# a display and without touching the person's files; a start without a display says so in one
# line and leaves with 1; on a display the app starts.
set -u
app="$1"
work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
home="$work/home"
mkdir -p "$home" "$work/run"
chmod 700 "$work/run"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# run EXPECTED-STATUS ARGS...: runs the app, its output in $work/out and $work/err.
run() {
    expected="$1"
    shift
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_RUNTIME_DIR="$work/run" "$app" "$@" > "$work/out" 2> "$work/err" < /dev/null
    status=$?
    [ "$status" -eq "$expected" ] || {
        fail "lumivex $* ended with $status, expected $expected"
        sed 's/^/  out: /' "$work/out"
        sed 's/^/  err: /' "$work/err"
    }
}
has() { grep -qF -- "$2" "$work/$1" || fail "$1 of the last run lacks '$2'"; }
empty() { [ ! -s "$work/$1" ] || { fail "$1 of the last run is not empty"; sed 's/^/  /' "$work/$1"; }; }

no_display_line="lumivex: no X11 display: set DISPLAY, or use --scenario under xvfb-run"

# ---- No display ----
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
run 0 --help
has out "usage: lumivex"
has out "--scenario FILE"
has out "$home/.config/lumivex/lumivex.json"
has out "$home/.local/share/lumivex/beta-events.jsonl"
has out "$home/.local/share/Lumivex/classifier.log"
empty err
run 0 --version
has out "lumivex "
empty err
run 2 --bogus
has err "lumivex: unknown argument --bogus"
has err "usage: lumivex"
empty out
run 1
[ "$(cat "$work/err")" = "$no_display_line" ] || fail "no display: '$(cat "$work/err")'"
# A start at login without any display named has nothing to wait for.
run 1 --hidden
has err "$no_display_line"
# A display that is named but not there: the same line, at once.
DISPLAY=":97" run 1
has err "$no_display_line"
# None of this wrote a file of the person's.
[ -z "$(find "$home" -mindepth 1 -print -quit)" ] || { fail "files were written:"; find "$home"; }

# ---- A display ----
# Xvfb picks a free display number itself and writes it to the pipe once it listens.
mkfifo "$work/displayfd"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5> "$work/displayfd" 2> "$work/xvfb.log" &
xvfb=$!
read -r number < "$work/displayfd" || number=""
[ -n "$number" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
# Qt's X libraries read past their strings (libxkbcommon's strndup): strict string checks and
# leak reports are for our own code, as in the other tests that start the app on a display.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
run 0 --help
has out "usage: lumivex"
run 2 --bogus
has err "lumivex: unknown argument --bogus"
run 0 --hidden --quit-after 1
has out "lumivex: ready"

[ "$failures" -eq 0 ] || exit 1
echo "the command line answers as expected"
