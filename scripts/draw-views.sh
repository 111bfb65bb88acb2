#!/bin/sh
# Draws the pictures of docs/views again, as CI's build draws them: builds the tests that draw
# them and runs them alone (the target draw_views), then puts what they drew in place of the
# committed pictures. A committed picture that no test draws any more goes with it; when a
# test fails, nothing is replaced. The build folder is that of scripts/test.sh unless named.
set -e
cd "$(dirname "$0")/.."
build=${1:-build-ci}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
        -DTAVERO_FUZZ=ON -DTAVERO_WERROR=ON -DBUILD_SHARED_LIBS=ON \
        -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld >/dev/null
fi
cmake --build "$build" --target draw_views
rm -f docs/views/*.png
cp "$build"/views/*.png docs/views/
echo "$(ls docs/views/*.png | wc -l) pictures drawn into docs/views"
