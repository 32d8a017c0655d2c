#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, measured DSP tests and the real-host checks.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

export CCACHE_BASEDIR="$PWD"
build_dir="${MORVANE_TEST_BUILD_DIR:-build-tests}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 900
