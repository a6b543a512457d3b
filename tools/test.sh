#!/bin/sh
# test.sh: installs what is missing, builds the program and runs every test. After the normal
# build the suites run side by side, each writing its own log into build/test-logs/: the normal
# build's tests, the build with AddressSanitizer and UndefinedBehaviorSanitizer and its tests, the
# raster tests built with ThreadSanitizer, the Windows build's tests under Wine, the browser site's tests (Chromium on the release site and on
# the debug site, Firefox and WebKit) and the two fuzzers. The end names every suite that failed
# with the tail of its log; any failure fails the run.
# Usage: tools/test.sh            every suite
#        tools/test.sh --quick    the normal build, its tests and Chromium on the release site
#        tools/test.sh --suite NAME   one suite in the foreground, once the normal build is done
#                                     (host, asan, tsan, windows, web, web-debug, fuzz)
set -e
cd "$(dirname "$0")/.."
. tools/jobs.sh
logs=build/test-logs
cpus=$(nproc 2>/dev/null || echo 2)

# ---- The suites ---------------------------------------------------------------------------------

runSuite() {
  case $1 in
    host)
      ctest --test-dir build --output-on-failure -j"$cpus" ;;
    asan)
      cmake -S . -B build-asan -DBRENVALE_WERROR=ON -DBRENVALE_SANITIZE=ON -DBRENVALE_BENCH=OFF
      cmake --build build-asan $(buildJobs)
      # The seam checks and the package give the same answer in every build: the normal build's
      # tests have them.
      ctest --test-dir build-asan --output-on-failure -j"$cpus" -E '^(seam|package)\.' ;;
    tsan)
      # The render threads under ThreadSanitizer: the raster tests, which run the pool and the
      # draw list on many threads; the rest of the program draws through the same code.
      cmake -S . -B build-tsan -DBRENVALE_WERROR=ON -DBRENVALE_TSAN=ON -DBRENVALE_BENCH=OFF -DBRENVALE_QT=OFF
      cmake --build build-tsan $(buildJobs) --target test_raster
      BRENVALE_SOURCE_DIR="$(pwd)" build-tsan/bin/test_raster ;;
    windows)
      # The Windows build, cross-compiled, and its tests under Wine against the Linux runner.
      tools/build-windows.sh
      tests/windows/run.sh build-windows build ;;
    web)
      # The site, and its tests in headless Chromium against the replay's pictures.
      tools/build-web.sh --site
      # A second build with nothing changed links nothing again.
      linked=$(stat -c %Y build-web/site/brenvale.wasm)
      tools/build-web.sh --site > /dev/null
      if [ "$(stat -c %Y build-web/site/brenvale.wasm)" != "$linked" ]; then
        echo "tools/build-web.sh linked the program again with nothing changed" >&2
        exit 1
      fi
      node tests/web/run.js build-web/site build/bin/brenvale-replay build-web/tests
      [ "${BRENVALE_TEST_QUICK:-}" = yes ] && return
      # The main sessions in Firefox and in WebKit, against the same pictures.
      node tests/web/engines.js build-web/site build/bin/brenvale-replay build-web/tests-engines ;;
    web-debug)
      # The debug site, whose runtime checks its assumptions as it runs (a wait that unwinds
      # through a function the asyncify list leaves uninstrumented stops the program), with the
      # sessions whose waits unwind: the start, the boxes, saves and loads, the storage's faults.
      tools/build-web.sh --debug
      node tests/web/run.js --debug-site build-web-debug/site build/bin/brenvale-replay build-web-debug/tests ;;
    fuzz)
      fuzz/run.sh build-fuzz ;;
    *)
      echo "test.sh: no suite $1" >&2
      exit 2 ;;
  esac
}

case "${1:-}" in
  --suite)
    [ $# -eq 2 ] || { echo "usage: tools/test.sh --suite NAME" >&2; exit 2; }
    # The run that started this suite stops it through its process group, which is this id.
    mkdir -p "$logs"
    echo $$ > "$logs/$2.pid"
    runSuite "$2"
    exit 0 ;;
  --quick) BRENVALE_TEST_QUICK=yes ;;
  "") BRENVALE_TEST_QUICK=no ;;
  *) echo "usage: tools/test.sh [--quick | --suite NAME]" >&2; exit 2 ;;
esac
# The suites started below see it: in a quick run the web suite leaves out Firefox and WebKit.
export BRENVALE_TEST_QUICK

tools/setup.sh

# One pool of build jobs for every build below, however many run at once: GNU make's jobserver,
# a pipe holding a token for each job beyond every make's first. The compilers then take turns
# at the CPUs, about one per CPU, which also keeps the memory they use in check.
pool=$(mktemp -u)
mkfifo "$pool"
exec 3<>"$pool"
rm -f "$pool"
i=1
while [ "$i" -lt "$cpus" ]; do printf + >&3; i=$((i + 1)); done
MAKEFLAGS="-j$cpus --jobserver-auth=3,3"
export MAKEFLAGS

cmake -S . -B build -DBRENVALE_WERROR=ON
cmake --build build

# ---- The suites side by side --------------------------------------------------------------------

if [ "$BRENVALE_TEST_QUICK" = yes ]; then
  suites="host web"
else
  # The longest first. Most suites keep one CPU busy, or a few, beside the builds.
  suites="web asan windows fuzz web-debug tsan host"
fi
# At most one suite for every two CPUs, and two at least: on a small machine the suites that
# time their waits (the desktop and browser sessions) keep a CPU of their own.
atOnce=$((cpus / 2))
[ "$atOnce" -ge 2 ] || atOnce=2

rm -rf "$logs"
mkdir -p "$logs"
now() { date +%s; }

# Stops the suites still running, each with its process group, when the run ends early.
stopSuites() {
  for name in $suites; do
    if [ -f "$logs/$name.pid" ] && [ ! -f "$logs/$name.status" ]; then
      kill -TERM "-$(cat "$logs/$name.pid")" 2>/dev/null || true
    fi
  done
  wait
}
trap stopSuites EXIT
trap 'exit 130' INT TERM

# Starts a suite in a session of its own; its exit status lands in $logs/NAME.status.
startSuite() {
  echo "$(now)" > "$logs/$1.start"
  (
    status=0
    setsid -w "$0" --suite "$1" > "$logs/$1.log" 2>&1 < /dev/null || status=$?
    echo "$status" > "$logs/$1.status"
  ) &
  echo "started $1 (log: $logs/$1.log)"
}

waiting=$suites
running=0
finished=""
while [ -n "$waiting" ] || [ "$running" -gt 0 ]; do
  while [ -n "$waiting" ] && [ "$running" -lt "$atOnce" ]; do
    set -- $waiting
    startSuite "$1"
    shift
    waiting=$*
    running=$((running + 1))
  done
  sleep 1
  for name in $suites; do
    case " $finished " in *" $name "*) continue ;; esac
    [ -f "$logs/$name.status" ] || continue
    finished="$finished $name"
    running=$((running - 1))
    seconds=$(($(now) - $(cat "$logs/$name.start")))
    if [ "$(cat "$logs/$name.status")" = 0 ]; then
      echo "ok    $name ($seconds s)"
    else
      echo "FAIL  $name ($seconds s, status $(cat "$logs/$name.status"))"
    fi
  done
done
wait

# ---- The summary --------------------------------------------------------------------------------

failed=""
for name in $suites; do
  [ "$(cat "$logs/$name.status")" = 0 ] || failed="$failed $name"
done
for name in $failed; do
  echo
  echo "==== $name failed: the end of $logs/$name.log"
  tail -n 40 "$logs/$name.log"
done
echo
# One line in the form test reports end with, counting the suites.
set -- $failed
failures=$#
set -- $suites
echo "suites: $(($# - failures)) passed, $failures failed"
if [ -n "$failed" ]; then
  echo "Failed:$failed (logs in $logs/)"
  exit 1
fi
echo "All tests passed ($suites)."
