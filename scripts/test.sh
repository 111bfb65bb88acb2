#!/bin/sh
# Installs what is missing, builds once with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (the fuzz targets from the same objects), runs every fuzz
# target for a bounded time (FUZZ_SECONDS each, 20 by default) and then every test.
# The output ends with the time of each phase and CTest's summary.
set -e
cd "$(dirname "$0")/.."
build=build-ci
phase_start=$(date +%s)
phases=""
# Ends the running phase under its name and starts the next.
phase_done() {
    now=$(date +%s)
    phases="${phases}$(printf '  %-8s %5d s' "$1" $((now - phase_start)))
"
    phase_start=$now
}

sh scripts/deps.sh
phase_done install

# Shared libraries linked by lld: each of the two hundred test programs then links its own
# objects only, instead of copying a hundred megabytes of the libraries' sanitized code.
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DTAVERO_FUZZ=ON -DTAVERO_WERROR=ON -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld >/dev/null
cmake --build $build
phase_done build

for target in $build/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    echo "fuzzing $name for ${FUZZ_SECONDS:-20} s"
    mkdir -p "$build/corpus/$name"
    "$target" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=1 \
        "$build/corpus/$name" 2>"$build/$name.log" \
        || { tail -50 "$build/$name.log"; exit 1; }
    tail -3 "$build/$name.log"
done
phase_done fuzz

{ ctest --test-dir $build --output-on-failure -j "$(nproc)"; echo $? >$build/ctest.rc; } 2>&1 | tee $build/ctest.log
phase_done tests

echo
echo "time of each phase on $(nproc) cores:"
printf '%s' "$phases"
# CTest's summary once more, from the line of passed tests on, so that it stays last.
echo
sed -n '/tests passed, /,$p' $build/ctest.log
# No status written means CTest did not finish: a failure.
exit "$(cat $build/ctest.rc 2>/dev/null || echo 1)"
