#!/usr/bin/env bash
# Limits, measured (not part of the test command): a 1 GB generated statistics
# file and a file that is one single 100 MB line load without a crash, with
# peak memory a small multiple of the file size.
#   bench/limits.sh [BUILD_DIR] [SCRATCH_DIR]
# BUILD_DIR holds virelda-bench and virelda-genstat (a Release build: build/).
# The files, about 1.1 GB, go to SCRATCH_DIR (default: a temporary folder)
# and are removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scratch=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/virelda-limits-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cmake --build "$build" --target virelda-bench virelda-genstat >/dev/null

measure() {
    local name=$1 file=$2
    local size_mb
    size_mb=$(($(stat -c %s "$file") / 1048576))
    # The bench prints its own line; /usr/bin/time adds the kernel's peak RSS.
    local out
    out=$(/usr/bin/time -f 'time_peak_rss_kb=%M exit=%x' "$build/virelda-bench" load "$file" 2>&1)
    local rss_kb
    rss_kb=$(sed -n 's/.*time_peak_rss_kb=\([0-9]*\).*/\1/p' <<<"$out")
    echo "$name: file_mb=$size_mb peak_rss_mb=$((rss_kb / 1024)) ratio=$(awk -v r="$rss_kb" \
        -v s="$size_mb" 'BEGIN { printf "%.2f", r / 1024 / s }')"
    echo "  $out" | tr '\n' ' '
    echo
}

# About 1 GB: mostly *BPS lines of 988 bytes.
"$build/virelda-genstat" --bps 1080000 --members 8 --sims 8 --seed 11 --out "$scratch/big.gbp"
measure "1 GB file" "$scratch/big.gbp"
rm -f "$scratch/big.gbp"

# One line of 100 MB after the environment line.
"$build/virelda-genstat" --bps 1 --members 1 --sims 1 --seed 12 --long-line 104857600 \
    --out "$scratch/long.gbp"
measure "100 MB line" "$scratch/long.gbp"
