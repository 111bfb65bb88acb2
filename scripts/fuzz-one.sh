#!/bin/sh
# Runs one fuzz target for FUZZ_SECONDS (20 by default): from the seeds kept in fuzz/seeds/<name>
# when there are any, into a corpus of this build. Prints the target's last lines; on a finding
# its last fifty, and fails.
set -e
target=$1
name=$(basename "$target")
build=$(dirname "$(dirname "$target")")
corpus="$build/corpus/$name"
seeds="fuzz/seeds/$name"
mkdir -p "$corpus"
[ -d "$seeds" ] || seeds=
# A finding is written beside the log, in the build folder, not into the checkout.
if "$target" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=1 -artifact_prefix="$build/$name-" \
    "$corpus" $seeds >"$build/$name.log" 2>&1; then
    echo "$name: $(grep -E '^(Done|#[0-9]+.*DONE)' "$build/$name.log" | tail -1)"
else
    echo "$name: FAILED"
    tail -50 "$build/$name.log"
    exit 1
fi
