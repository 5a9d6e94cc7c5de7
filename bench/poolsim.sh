#!/usr/bin/env bash
# The pool simulation grid's worst case, measured (not part of the test
# command): a file of about 397 KB whose *BPP line asks for 32767 simulations,
# with one group pool and 399 member pool records, through the poolsim stage
# (the grid's own storage and export) and the window stage (the real window's
# peak, when the windows are built).
#   bench/poolsim.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/virelda-poolsim-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

cmake --build "$build" --target virelda-bench virelda-genstat >/dev/null

# Two pool records from the generator, the simulation count set to 32767
# (columns 1485-1489 of the *BPP line) and the member pool record repeated.
"$build/virelda-genstat" --bps 2 --members 1 --sims 8 --seed 1 --bpo 0 --bpc 0 \
    --out "$scratch/seed.gbp"
awk 'BEGIN { ORS = "" }
    NR == 1 { print $0 "\n"; next }
    /^\*BPP/ { print substr($0, 1, 1484) "32767" substr($0, 1490) "\n"; next }
    /^\*BPS/ && substr($0, 22, 1) == "B" { if (group == "") group = $0; else member = $0 }
    END { print group "\n"; for (i = 1; i < 400; ++i) print member "\n" }' \
    "$scratch/seed.gbp" >"$scratch/poolsim.gbp"
echo "file bytes=$(stat -c %s "$scratch/poolsim.gbp")"

"$build/virelda-bench" poolsim "$scratch/poolsim.gbp"
"$build/virelda-bench" window "$scratch/poolsim.gbp" 2>/dev/null || true
