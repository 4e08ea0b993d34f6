#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when something is missing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config python3
    # The presets compile through ccache.
    ccache
    nlohmann-json3-dev libhowardhinnant-date-dev tzdata
    libicu-dev zlib1g-dev libssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # The views: Qt 6 Widgets with OpenGL widgets, Mesa's software GL, a virtual X server for
    # screenshots, and the fonts the views draw with.
    qt6-base-dev libqt6opengl6-dev libgl-dev libgl1-mesa-dri qt6-qpa-plugins
    xvfb xauth fonts-dejavu-core fonts-noto-cjk fonts-ebgaramond
    # The desktop's accessibility bus (AT-SPI, spoken over libdbus) and the session signals over
    # D-Bus; the tests start their own buses and the bus launcher.
    libdbus-1-dev libatspi2.0-dev at-spi2-core dbus-daemon
    # The real desktop of an X11 session: Xlib with the X-Resource and Damage extensions (a window
    # drawn into since its last picture), Tesseract with its English data, the desktop's opener;
    # the desktop tests run a window manager on Xvfb.
    # The walk through the app (tests/walk) drives it through XTest on Xvfb with openbox, with
    # its own session bus (dbus-daemon) and accessibility bus (at-spi2-core).
    libx11-dev libxres-dev libxtst-dev libxdamage-dev libtesseract-dev tesseract-ocr-eng xdg-utils openbox
    # The block-edge sound: the desktop's event sounds through libcanberra, and the freedesktop
    # sound theme it plays from.
    libcanberra-dev sound-theme-freedesktop
    # Fuzz targets build with clang's libFuzzer.
    clang libclang-rt-dev
    # The format check of the test command.
    clang-format git
    # The app's benchmarks (bench/app): xdotool and xwininfo to drive the windows, CopyQ to
    # measure beside.
    xdotool x11-utils copyq
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
