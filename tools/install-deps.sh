#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the real-host checks need.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang
    juce-modules-source librubberband-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev
    libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libgl-dev
    libpng-dev zlib1g-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev libgtk-3-dev
    libgtest-dev googletest libbenchmark-dev
    lv2-dev lilv-utils liblilv-dev libsndfile1-dev lv2file jalv sox xvfb x11-utils libclang-rt-14-dev
    calf-plugins rubberband-lv2
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
