#!/usr/bin/env bash
# Installs the needed Debian packages, builds the plug-in and installs it for the current user:
# VST3 into ~/.vst3, LV2 into ~/.lv2, the Standalone into ~/.local/lib/MorvaneZR (with its
# Resources folder beside it) started by ~/.local/bin/MorvaneZR.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh build

export CCACHE_BASEDIR="$PWD"
# Warnings stay warnings here: a compiler newer than the project's may warn about more.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCHMARKS=OFF \
    -DMORVANE_WARNINGS_AS_ERRORS=OFF
cmake --build build --parallel "$(nproc)" --target MorvaneZR_VST3 MorvaneZR_LV2 MorvaneZR_Standalone

artefacts=build/MorvaneZR_artefacts/Release
standalone_dir="$HOME/.local/lib/MorvaneZR"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin"
rm -rf "$HOME/.vst3/MorvaneZR.vst3" "$HOME/.lv2/MorvaneZR.lv2" "$standalone_dir"
cp -r "$artefacts/VST3/MorvaneZR.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/MorvaneZR.lv2" "$HOME/.lv2/"
mkdir -p "$standalone_dir"
cp -r "$artefacts/Standalone/MorvaneZR" "$artefacts/Standalone/Resources" "$standalone_dir/"
# A launcher rather than a link, so the program finds the Resources folder beside itself.
printf '#!/bin/sh\nexec "%s/MorvaneZR" "$@"\n' "$standalone_dir" > "$HOME/.local/bin/MorvaneZR"
chmod +x "$HOME/.local/bin/MorvaneZR"

echo "Installed:"
echo "  VST3:       $HOME/.vst3/MorvaneZR.vst3"
echo "  LV2:        $HOME/.lv2/MorvaneZR.lv2"
echo "  Standalone: $HOME/.local/bin/MorvaneZR"
