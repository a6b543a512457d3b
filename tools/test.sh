#!/bin/sh
# test.sh: installs what is missing, then builds and runs every test twice (a normal build and
# one with AddressSanitizer and UndefinedBehaviorSanitizer), the Windows build's tests under Wine,
# then the browser tests of the web site (Chromium, Firefox, WebKit) and the two fuzzers side by
# side.
set -e
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DBRENVALE_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The Windows build, cross-compiled, and its tests under Wine against the Linux runner.
tools/build-windows.sh
tests/windows/run.sh build-windows build

cmake -S . -B build-asan -DBRENVALE_WERROR=ON -DBRENVALE_SANITIZE=ON -DBRENVALE_BENCH=OFF
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

# The browser site, built once, and its tests in headless Chromium against the replay's pictures.
tools/build-web.sh
# A second build with nothing changed links nothing again.
linked=$(stat -c %Y build-web/site/brenvale.wasm)
tools/build-web.sh > /dev/null
if [ "$(stat -c %Y build-web/site/brenvale.wasm)" != "$linked" ]; then
  echo "tools/build-web.sh linked the program again with nothing changed" >&2
  exit 1
fi
node tests/web/run.js build-web/site build/bin/brenvale-replay build-web/tests
# Once more against the debug site, whose runtime checks its assumptions as it runs (a wait that
# unwinds through a function the asyncify list leaves uninstrumented stops the program).
tools/build-web.sh --debug
node tests/web/run.js build-web-debug/site build/bin/brenvale-replay build-web-debug/tests
# The main sessions in Firefox and in WebKit, against the same pictures.
node tests/web/engines.js build-web/site build/bin/brenvale-replay build-web/tests-engines

fuzz/run.sh build-fuzz
echo "All tests passed."
