#!/bin/sh
# test.sh: installs what is missing, then builds and runs every test twice (a normal build and
# one with AddressSanitizer and UndefinedBehaviorSanitizer), then runs the two fuzzers side by side.
set -e
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DBRENVALE_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DBRENVALE_WERROR=ON -DBRENVALE_SANITIZE=ON -DBRENVALE_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

fuzz/run.sh build-fuzz
echo "All tests passed."
