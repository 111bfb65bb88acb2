#!/bin/sh
# Installs what is missing, builds once with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (the fuzz targets from the same objects), runs every fuzz
# target for a bounded time (FUZZ_SECONDS each, 20 by default; as many at once as there are
# cores) and then every test.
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

# The fuzz targets run side by side, one a core; each is single-threaded.
echo "fuzzing each target for ${FUZZ_SECONDS:-20} s"
find $build/fuzz -maxdepth 1 -name "fuzz_*" -type f -perm -u+x | sort | xargs -n 1 -P "$(nproc)" sh scripts/fuzz-one.sh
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
