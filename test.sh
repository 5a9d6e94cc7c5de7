#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# once plain, once under AddressSanitizer + UndefinedBehaviorSanitizer, then a
# short fuzz run of the core. Ends non-zero on any failure or sanitizer report.
#
# VIRELDA_FUZZ_SECONDS sets the fuzz time per target (default 60; 0 skips).
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
scripts/deps.sh
jobs=$(nproc)
fuzz_seconds=${VIRELDA_FUZZ_SECONDS:-60}
start=$SECONDS

phase() { printf '\n== %s (at %ds)\n' "$1" $((SECONDS - start)); }

phase "plain build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIRELDA_BUILD_TESTS=ON -DVIRELDA_BUILD_UI=ON >/dev/null
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

phase "sanitizer build and tests"
# -O1 keeps the instrumented suite quick without losing line numbers.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DVIRELDA_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
# Reports go to files as well as failing the process, so one from a child
# process or a test that swallows its exit status still fails the run.
logs=$root/build-asan/sanitizer-logs
rm -rf "$logs" && mkdir -p "$logs"
export ASAN_OPTIONS="abort_on_error=0:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1:log_path=$logs/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$logs/ubsan"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --no-tests=error --output-on-failure -j "$jobs" \
    -E '^format_check$' || status=$?
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
if compgen -G "$logs/*" >/dev/null; then
    echo "sanitizer reports:"
    cat "$logs"/*
    status=1
fi
((status == 0)) || exit "$status"

if ((fuzz_seconds > 0)); then
    phase "fuzz build and run (${fuzz_seconds}s per target)"
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++-14 -DVIRELDA_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j "$jobs"
    fuzz/run.sh build-fuzz "$fuzz_seconds"
fi

phase "all passed"
