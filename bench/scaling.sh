#!/usr/bin/env bash
# The load's scaling over threads, beside the machine's own (not part of the
# test command). Each round runs every thread count of the load and of the
# two yardsticks of `virelda-bench machine` in turn, so that a slow minute of
# a shared machine falls on all of them alike; the medians follow.
#   bench/scaling.sh [BUILD_DIR] [ROUNDS] [FILE]
# Without FILE, a generated file of 1,000,000 *BPS lines (about 1 GB) is
# written to a scratch folder first. Thread counts: 1, 2, 4 and 8, as far as
# the machine has processors.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
file=${3:-}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/virelda-scaling-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cmake --build "$build" --target virelda-bench virelda-genstat >/dev/null
if [[ -z $file ]]; then
    file=$scratch/scaling.gbp
    "$build/virelda-genstat" --bps 1000000 --members 4 --sims 8 --seed 1 --out "$file"
fi
cpus=$(nproc)
counts=()
for t in 1 2 4 8; do
    if ((t <= cpus)); then counts+=("$t"); fi
done

seconds() { sed -n 's/^[a-z]* seconds=\([0-9.]*\).*/\1/p'; }
declare -A runs
for ((round = 0; round < rounds; ++round)); do
    for t in "${counts[@]}"; do
        runs[load,$t]+="$("$build/virelda-bench" load "$file" --threads "$t" | seconds) "
        for kind in arithmetic fresh-memory; do
            runs[$kind,$t]+="$("$build/virelda-bench" machine "$kind" --threads "$t" | seconds) "
        done
    done
done

median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "file bytes=$(stat -c %s "$file") rounds=$rounds"
for what in load arithmetic fresh-memory; do
    one=$(median "${runs[$what,1]}")
    for t in "${counts[@]}"; do
        m=$(median "${runs[$what,$t]}")
        awk -v w="$what" -v t="$t" -v one="$one" -v m="$m" -v all="${runs[$what,$t]% }" 'BEGIN {
            printf "scaling %s threads=%d median_seconds=%s speedup=%.2f per_thread=%.2f runs=[%s]\n",
                   w, t, m, one / m, one / m / t, all }'
    done
done
