#!/bin/sh
# Installs the app into a fresh prefix and starts it from there, with the source and build trees
# out of reach (hidden behind empty folders where the system allows it) and empty XDG data
# folders: it must find its classifier in the prefix.
set -eu
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
for f in bin/lumivex share/lumivex/classifier/head.json share/applications/lumivex.desktop \
         share/icons/hicolor/scalable/apps/lumivex.svg; do
    [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
mkdir -p "$work/empty" "$work/data" "$work/config" "$work/run"
chmod 700 "$work/run"
run="XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/empty XDG_CONFIG_HOME=$work/config \
XDG_RUNTIME_DIR=$work/run $work/prefix/bin/lumivex --hidden --quit-after 1"
# Hide the source tree where unprivileged mount namespaces are allowed; else rely on the
# installed program never looking there.
if unshare -r -m true 2>/dev/null; then
    unshare -r -m sh -c "mount --bind '$work/empty' '$source' && env $run" > "$work/out" 2>&1
else
    echo "(mount namespaces not allowed here: the source tree stays in place)"
    env $run > "$work/out" 2>&1
fi
cat "$work/out"
grep -q "lumivex: resources in $work/prefix/share/lumivex" "$work/out"
grep -q "lumivex: ready; classifier ready" "$work/out"
