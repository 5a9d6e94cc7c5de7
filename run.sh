#!/usr/bin/env bash
# Installs what building and running need, builds and starts the program.
# Arguments go to the program: ./run.sh samples/sample-4-members-8-sims.gbp
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# Tests and benchmarks off: their packages come with ./test.sh, which turns
# them on again in the same build folder.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVIRELDA_BUILD_TESTS=OFF \
    -DVIRELDA_BUILD_BENCH=OFF >/dev/null
cmake --build build --target virelda
exec build/virelda "$@"
