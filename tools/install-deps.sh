#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the real-host checks use directly. apt's
# progress goes to a log; only when the install fails is its end printed.
set -euo pipefail

packages=(
    # Compilers and build tools (clang and its sanitizer and libFuzzer runtimes for CI's checks)
    build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
    # JUCE, Rubber Band, and the libraries JUCE builds on here
    juce-modules-source librubberband-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev
    libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libgl-dev
    libpng-dev zlib1g-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev libgtk-3-dev
    # Tests and benchmarks; python3 runs the factory presets' generator check
    libgtest-dev googletest libbenchmark-dev python3
    # Real hosts: lilv and its tools, sound files, sord_validate for the LV2 files, Xvfb and xprop
    # for windows without a display, the X test extension for clicks on them
    lv2-dev lilv-utils liblilv-dev libsndfile1-dev lv2file jalv sox sordi xvfb x11-utils libxtst-dev
    # Peer plug-ins for the side-by-side benchmark
    calf-plugins rubberband-lv2
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    log="$(mktemp -t morvane-install-deps.XXXXXX.log)"
    echo "Installing Debian packages: ${missing[*]}"
    if ! { $SUDO apt-get update && $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"; } \
        > "$log" 2>&1; then
        echo "Installing the packages failed; the end of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
    rm -f "$log"
fi
