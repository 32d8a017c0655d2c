#!/usr/bin/env bash
# Installs the Debian packages a set of jobs uses directly:
#   install-deps.sh build   what building and installing the plug-in needs (tools/install.sh)
#   install-deps.sh tests   that and what the tests, the sanitizer and fuzzing builds, the real-host
#                           checks and the benchmarks need (tools/run-tests.sh, CI)
# apt's progress goes to a log, whose place is printed first; only when the install fails is its
# end printed.
set -euo pipefail

build_packages=(
    # Compilers and build tools
    build-essential cmake ninja-build ccache pkg-config
    # JUCE, Rubber Band, and the libraries JUCE builds on here
    juce-modules-source librubberband-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev
    libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libgl-dev
    libpng-dev zlib1g-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev libgtk-3-dev
)

test_packages=(
    # clang and its sanitizer and libFuzzer runtimes for CI's checks
    clang libclang-rt-14-dev
    # Tests and benchmarks; python3 runs the factory presets' generator check
    libgtest-dev googletest libbenchmark-dev python3
    # Real hosts: lilv and its tools, sound files, sord_validate for the LV2 files, jalv (with
    # JACK), Xvfb and xprop for windows without a display, the X test extension for clicks on them,
    # zenity for the desktop's own file dialog that JUCE opens where it is installed, and xdotool
    # to give that dialog's window the keyboard focus
    lv2-dev lilv-utils liblilv-dev libsndfile1-dev lv2file jalv libjack-jackd2-dev sox sordi xvfb x11-utils
    libxtst-dev zenity xdotool
    # Peer plug-ins for the side-by-side benchmark
    calf-plugins rubberband-lv2
)

case "${1:-}" in
    build)
        packages=("${build_packages[@]}")
        # The plug-in's build needs none of what these packages only recommend.
        recommends=(--no-install-recommends)
        ;;
    tests)
        packages=("${build_packages[@]}" "${test_packages[@]}")
        recommends=()
        ;;
    *)
        echo "usage: install-deps.sh build | tests" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    log="$(mktemp -t morvane-install-deps.XXXXXX.log)"
    echo "Installing Debian packages: ${missing[*]}"
    echo "apt-get is updating its lists and installing ${#missing[@]} packages with what they need (a minute or" \
        "more on a fresh machine); its log: $log"
    if ! { $SUDO apt-get update && $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y "${recommends[@]}" \
        "${missing[@]}"; } > "$log" 2>&1; then
        echo "Installing the packages failed; the end of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
    echo "apt-get is done."
fi
