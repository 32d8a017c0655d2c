#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, measured DSP tests and the real-host checks;
# then the suite under AddressSanitizer with UndefinedBehaviorSanitizer (clang, which also builds
# the libFuzzer targets and runs each for a bounded time), and the threading tests under
# ThreadSanitizer. MORVANE_SKIP_SANITIZERS=1 runs only the plain build. In every build a warning
# in the project's own code is an error.
# Each phase starts with a heading ("==== ... ===="); the run ends with one summary of every
# phase, and fails when any phase did. A phase that fails does not stop the ones after it.
set -euo pipefail
cd "$(dirname "$0")/.."

heading() { printf '\n==== %s ====\n' "$1"; }

heading "Debian packages for the build, the tests and the real hosts"
bash tools/install-deps.sh tests

export CCACHE_BASEDIR="$PWD"
build_dir="${MORVANE_TEST_BUILD_DIR:-build-tests}"
jobs="$(nproc)"
fuzz_seconds="${MORVANE_FUZZ_SECONDS:-120}"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

summary=()
status=0
passed() { summary+=("PASS  $1"); }
failed() {
    summary+=("FAIL  $1")
    status=1
}

# ctest in a build folder; the summary line gives the cases passed, failed and not run.
run_ctest() {
    local name="$1" dir="$2" timeout="$3" log="$logs/ctest-$1.txt"
    local ok=1
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout "$timeout" 2>&1 | tee "$log" || ok=0
    local total failures skipped
    total=$(sed -nE 's/.*tests failed out of ([0-9]+).*/\1/p' "$log" | tail -1)
    failures=$(sed -nE 's/.* ([0-9]+) tests failed out of.*/\1/p' "$log" | tail -1)
    skipped=$(sed -n '/The following tests did not run:/,/^$/p' "$log" | grep -c ' - ' || true)
    local counts="${total:-?} cases: $((${total:-0} - ${failures:-0} - skipped)) passed, ${failures:-?} failed, $skipped did not run"
    last_total="${total:-}"
    if [ "$ok" = 1 ]; then passed "$name: $counts${4:-}"; else failed "$name: $counts${4:-}"; fi
}
last_total=

heading "Plain build (Release) in $build_dir"
if cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_WARNINGS_AS_ERRORS=ON &&
    cmake --build "$build_dir" --parallel "$jobs"; then
    heading "Plain build: unit tests, measured DSP tests and real-host checks"
    run_ctest "plain build" "$build_dir" 900
    plain_total="$last_total"
else
    failed "plain build: did not build"
fi

if [ "${MORVANE_SKIP_SANITIZERS:-0}" != "1" ]; then
    # AddressSanitizer + UndefinedBehaviorSanitizer, with fuzzing coverage, in one clang build.
    asan_dir="$build_dir-asan"
    heading "AddressSanitizer and UndefinedBehaviorSanitizer build (clang) in $asan_dir"
    asan_built=0
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    if CC=clang CXX=clang++ cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DMORVANE_ASAN=ON -DMORVANE_FUZZ=ON -DMORVANE_BUILD_BENCHMARKS=OFF -DMORVANE_WARNINGS_AS_ERRORS=ON &&
        cmake --build "$asan_dir" --parallel "$jobs"; then
        asan_built=1
        heading "Sanitizer build: the same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
        # The allocation and lock counters replace what the sanitizers replace too, so they are
        # built only in the plain build.
        fewer=""
        if [ -n "${plain_total:-}" ]; then
            asan_total=$(ctest --test-dir "$asan_dir" -N | sed -nE 's/^Total Tests: ([0-9]+)/\1/p')
            counters=$("$build_dir/tests/alloc/MorvaneAllocationTests" --gtest_list_tests | grep -c '^  ' || true)
            fewer=" ($((plain_total - ${asan_total:-0})) fewer than the plain build, whose $counters allocation and lock counters are built there alone)"
        fi
        run_ctest "sanitizer build" "$asan_dir" 1200 "$fewer"
    else
        failed "sanitizer build: did not build"
    fi

    # Bounded fuzzing from the seed corpus; a crash leaves its input in the work folder and fails
    # the run: copy it into tests/fuzz/regressions/<kind>/ and fix the fault.
    # A fixed seed and a fixed number of runs make the run the same for the same commit, so CI never
    # fails on an input that a later run would not reach. Each count takes about 30 s on a loaded
    # development machine, a quarter of the time cap, which only guards against a machine far slower
    # than that. Raise the runs (MORVANE_FUZZ_RUNS_*) and the cap (MORVANE_FUZZ_SECONDS) to hunt longer.
    declare -A fuzz_runs=([state]="${MORVANE_FUZZ_RUNS_STATE:-3000}" [preset]="${MORVANE_FUZZ_RUNS_PRESET:-800}")
    for kind in state preset; do
        heading "Fuzzing $kind: ${fuzz_runs[$kind]} runs from seed 1, at most ${fuzz_seconds}s"
        if [ "$asan_built" != 1 ]; then
            failed "fuzzing $kind: not run, the sanitizer build failed"
            continue
        fi
        fuzz_work="$logs/fuzz-$kind"
        fuzzer="$asan_dir/tests/fuzz/Morvane${kind^}Fuzzer"
        mkdir -p "$fuzz_work/corpus" "$fuzz_work/artifacts"
        cp tests/fuzz/corpus/$kind/* "$fuzz_work/corpus/"
        if "$fuzzer" -seed=1 -runs="${fuzz_runs[$kind]}" -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=10 \
            -print_final_stats=1 -artifact_prefix="$fuzz_work/artifacts/" "$fuzz_work/corpus" > "$fuzz_work/log.txt" 2>&1; then
            grep -E "stat::number_of_executed_units|cov:" "$fuzz_work/log.txt" | tail -2
            executed=$(awk '/stat::number_of_executed_units/ { print $2 }' "$fuzz_work/log.txt")
            if [ "${executed:-0}" -lt "${fuzz_runs[$kind]}" ]; then
                echo "Note: the ${fuzz_seconds}s cap stopped fuzzing $kind after ${executed:-0} of ${fuzz_runs[$kind]} runs"
            fi
            passed "fuzzing $kind: ${executed:-0} of ${fuzz_runs[$kind]} runs, no failing input"
        else
            tail -60 "$fuzz_work/log.txt"
            kept="$(mktemp -d -t morvane-fuzz-$kind.XXXXXX)"
            cp -r "$fuzz_work/artifacts/." "$kept/"
            echo "Fuzzer $kind failed; its inputs: $kept"
            failed "fuzzing $kind: failed, inputs in $kept"
        fi
    done

    # ThreadSanitizer on the tests that run the processor from several threads, and on the
    # automation soak for one seed from each start (its re-preparations run on the message thread
    # while the audio thread plays); the six runs together would take about seven minutes here.
    tsan_dir="$build_dir-tsan"
    heading "ThreadSanitizer build in $tsan_dir, and the threading tests"
    if cmake -S . -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_TSAN=ON \
        -DMORVANE_BUILD_BENCHMARKS=OFF -DMORVANE_WARNINGS_AS_ERRORS=ON &&
        cmake --build "$tsan_dir" --parallel "$jobs" --target MorvaneTests; then
        tsan_log="$logs/tsan.txt"
        tsan_ok=1
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
            "$tsan_dir/tests/MorvaneTests" --gtest_filter='ProcessorThreads.*:*Thread*:Seeds/AutomationSoak.*/Seed1*' 2>&1 | tee "$tsan_log" || tsan_ok=0
        tsan_passed=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\./\1/p' "$tsan_log" | tail -1)
        tsan_total=$(sed -nE 's/^\[==========\] ([0-9]+) tests? from .* ran\..*/\1/p' "$tsan_log" | tail -1)
        if [ "$tsan_ok" = 1 ]; then
            passed "ThreadSanitizer: ${tsan_passed:-0} of ${tsan_total:-?} threading tests passed"
        else
            failed "ThreadSanitizer: ${tsan_passed:-0} of ${tsan_total:-?} threading tests passed"
        fi
    else
        failed "ThreadSanitizer: did not build"
    fi
fi

heading "Summary"
printf '%s\n' "${summary[@]}"
if [ "$status" = 0 ]; then echo "Every phase passed."; else echo "A phase failed: see its heading above."; fi
exit "$status"
