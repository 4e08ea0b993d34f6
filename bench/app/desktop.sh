# Shared by the app's benchmarks: a work folder cleaned up at exit, a virtual X server of its own
# with openbox, and a fresh profile per program. Sourced, not run.

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # Gone before their folder goes: a server still writing its files there fails the removal.
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: several people run X servers on this machine.
exec 3<> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/displayfd")"
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
# A system tray, as a desktop has (trayer, where installed): an app started without its window on
# a desktop with no tray opens its window after half a minute, and a measure would count it.
if command -v trayer >/dev/null; then
    trayer --edge top --align right --widthtype request --height 24 > "$work/trayer.log" 2>&1 &
    pids+=($!)
else
    echo "no system tray (apt-get install trayer): an app started without its window opens it after 30 s" >&2
fi
# A session bus of our own, as every desktop session has one. Without it, a Qt program's menu bar
# would start a bus for the display by X11 autolaunch, and the start would measure that.
dbus-daemon --session --nofork --address="unix:path=$work/bus" > "$work/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
unset AT_SPI_BUS_ADDRESS
sleep 1

now_ms() { date +%s%3N; }

# A fresh profile per run, in its own folders.
profile() {
    local dir="$work/profile-$1"
    rm -rf "$dir"
    mkdir -p "$dir/config/lumivex" "$dir/data" "$dir/runtime" "$dir/home"
    chmod 700 "$dir/runtime"
    # Past onboarding, with Always on guarding one category, as a person's daily state.
    printf '{"beta.didOnboard": true, "ambientCategories.v1": ["Adult"]}\n' \
        > "$dir/config/lumivex/lumivex.json"
    echo "$dir"
}
run_in() {
    local dir="$1"; shift
    env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
        XDG_RUNTIME_DIR="$dir/runtime" XDG_CACHE_HOME="$dir/home/.cache" "$@"
}
# For `start_in … &`: the background shell becomes the program, so `$!` is the program itself
# and killing it leaves nothing running.
start_in() {
    local dir="$1"; shift
    exec env HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" \
        XDG_RUNTIME_DIR="$dir/runtime" XDG_CACHE_HOME="$dir/home/.cache" "$@"
}

# CopyQ's start with a fresh profile named $1: from launching its server to the server answering
# a command (it shows no window of its own), in ms.
start_copyq() {
    local dir t0 pid
    dir="$(profile "$1")"
    t0="$(now_ms)"
    start_in "$dir" copyq --start-server > "$work/$1.log" 2>&1 &
    pid=$!
    for _ in $(seq 3000); do run_in "$dir" copyq count >/dev/null 2>&1 && break; sleep 0.01; done
    echo $(( $(now_ms) - t0 ))
    run_in "$dir" copyq exit >/dev/null 2>&1 || kill "$pid"
    wait "$pid" 2>/dev/null || true
}
