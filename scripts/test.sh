#!/bin/sh
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every fuzz target for a bounded time (FUZZ_SECONDS each, 20 by default) and then
# every test. The output ends with CTest's summary.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVERO_SANITIZE=ON -DTAVERO_WERROR=ON >/dev/null
cmake --build build-asan
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVERO_FUZZ=ON -DTAVERO_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz
for target in build-fuzz/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    echo "fuzzing $(basename "$target") for ${FUZZ_SECONDS:-20} s"
    mkdir -p "build-fuzz/corpus/$(basename "$target")"
    "$target" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=1 \
        "build-fuzz/corpus/$(basename "$target")" 2>"build-fuzz/$(basename "$target").log" \
        || { tail -50 "build-fuzz/$(basename "$target").log"; exit 1; }
    tail -3 "build-fuzz/$(basename "$target").log"
done
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
