#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, measured DSP tests and the real-host checks;
# then the suite under AddressSanitizer with UndefinedBehaviorSanitizer (clang, which also builds
# the libFuzzer targets and runs each for a bounded time), and the threading tests under
# ThreadSanitizer. MORVANE_SKIP_SANITIZERS=1 runs only the plain build. In every build a warning
# in the project's own code is an error.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh tests

export CCACHE_BASEDIR="$PWD"
build_dir="${MORVANE_TEST_BUILD_DIR:-build-tests}"
jobs="$(nproc)"
fuzz_seconds="${MORVANE_FUZZ_SECONDS:-120}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_WARNINGS_AS_ERRORS=ON
cmake --build "$build_dir" --parallel "$jobs"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 900

if [ "${MORVANE_SKIP_SANITIZERS:-0}" = "1" ]; then
    exit 0
fi

# AddressSanitizer + UndefinedBehaviorSanitizer, with fuzzing coverage, in one clang build.
asan_dir="$build_dir-asan"
CC=clang CXX=clang++ cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVANE_ASAN=ON -DMORVANE_FUZZ=ON -DMORVANE_BUILD_BENCHMARKS=OFF -DMORVANE_WARNINGS_AS_ERRORS=ON
cmake --build "$asan_dir" --parallel "$jobs"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$asan_dir" --output-on-failure --parallel "$jobs" --timeout 1200

# Bounded fuzzing from the seed corpus; a crash leaves its input in the work folder and fails
# the run: copy it into tests/fuzz/regressions/<kind>/ and fix the fault.
fuzz_work=$(mktemp -d)
# A fixed seed and a fixed number of runs make the run the same for the same commit, so CI never
# fails on an input that a later run would not reach. Each count takes about 30 s on a loaded
# development machine, a quarter of the time cap, which only guards against a machine far slower
# than that. Raise the runs (MORVANE_FUZZ_RUNS_*) and the cap (MORVANE_FUZZ_SECONDS) to hunt longer.
declare -A fuzz_runs=([state]="${MORVANE_FUZZ_RUNS_STATE:-3000}" [preset]="${MORVANE_FUZZ_RUNS_PRESET:-800}")
for kind in state preset; do
    fuzzer="$asan_dir/tests/fuzz/Morvane${kind^}Fuzzer"
    mkdir -p "$fuzz_work/$kind/corpus" "$fuzz_work/$kind/artifacts"
    cp tests/fuzz/corpus/$kind/* "$fuzz_work/$kind/corpus/"
    echo "Fuzzing $kind: ${fuzz_runs[$kind]} runs from seed 1, at most ${fuzz_seconds}s"
    if ! "$fuzzer" -seed=1 -runs="${fuzz_runs[$kind]}" -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$fuzz_work/$kind/artifacts/" "$fuzz_work/$kind/corpus" > "$fuzz_work/$kind/log.txt" 2>&1; then
        tail -60 "$fuzz_work/$kind/log.txt"
        echo "Fuzzer $kind failed; inputs: $(ls "$fuzz_work/$kind/artifacts")"
        exit 1
    fi
    grep -E "stat::number_of_executed_units|cov:" "$fuzz_work/$kind/log.txt" | tail -2
    executed=$(awk '/stat::number_of_executed_units/ { print $2 }' "$fuzz_work/$kind/log.txt")
    if [ "${executed:-0}" -lt "${fuzz_runs[$kind]}" ]; then
        echo "Note: the ${fuzz_seconds}s cap stopped fuzzing $kind after ${executed:-0} of ${fuzz_runs[$kind]} runs"
    fi
done
rm -rf "$fuzz_work"

# ThreadSanitizer on the tests that run the processor from several threads.
tsan_dir="$build_dir-tsan"
cmake -S . -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_TSAN=ON -DMORVANE_BUILD_BENCHMARKS=OFF \
    -DMORVANE_WARNINGS_AS_ERRORS=ON
cmake --build "$tsan_dir" --parallel "$jobs" --target MorvaneTests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    "$tsan_dir/tests/MorvaneTests" --gtest_filter='ProcessorThreads.*:*Thread*'
