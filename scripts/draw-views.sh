#!/bin/sh
# Draws the pictures of docs/views again, as CI's build draws them: builds the tests that draw
# them and runs them alone on an empty views/ of the build folder (the target draw_views), each
# test into a folder of its own, then puts what they drew in place of the committed pictures. A
# committed picture that no test draws any more goes with it; when a test fails, or two tests
# draw a picture of the same name, nothing is replaced. The build folder is that of
# scripts/test.sh unless named.
set -e
cd "$(dirname "$0")/.."
build=${1:-build-ci}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
        -DTAVERO_FUZZ=ON -DTAVERO_WERROR=ON -DBUILD_SHARED_LIBS=ON \
        -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld >/dev/null
fi
cmake --build "$build" --target draw_views
twice=$(for f in "$build"/views/*/*.png; do basename "$f"; done | sort | uniq -d)
if [ -n "$twice" ]; then
    echo "drawn by more than one test, nothing replaced:" $twice >&2
    exit 1
fi
rm -f docs/views/*.png
cp "$build"/views/*/*.png docs/views/
echo "$(ls docs/views/*.png | wc -l) pictures drawn into docs/views"
