#!/bin/sh
# run.sh: builds the fuzzers in the given build directory (clang++, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs them side by side for about a minute (the seconds in
# BRENVALE_FUZZ_SECONDS): the settings-file fuzzer from the seeds in fuzz/corpus, the session
# fuzzer from the scenario scripts. Any finding (crash, sanitizer report, broken invariant,
# hang) fails.
set -e
if [ $# -ne 1 ]; then
  echo "usage: fuzz/run.sh BUILDDIR" >&2
  exit 2
fi
src=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${BRENVALE_FUZZ_SECONDS:-60}
. "$src/tools/jobs.sh"

cmake -S "$src" -B "$build" -DBRENVALE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" $(buildJobs) --target fuzz_settings fuzz_session

# The seeds stay as they are; what a run finds new goes into a corpus of the build directory,
# and a finding into its artifacts folder. The session seeds are the scenario scripts as they
# are now, copied afresh each run.
out=$build/fuzz
mkdir -p "$out/settings-corpus" "$out/session-corpus" "$out/artifacts"
rm -rf "$out/session-seeds"
mkdir -p "$out/session-seeds"
find "$src/tests/scenarios" -name '*.replay' | while read -r script; do
  name=$(printf '%s' "${script#"$src/tests/scenarios/"}" | tr / -)
  cp "$script" "$out/session-seeds/$name"
done

"$build/bin/fuzz_settings" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
  -dict="$src/fuzz/settings.dict" -artifact_prefix="$out/artifacts/settings-" -print_final_stats=1 \
  "$out/settings-corpus" "$src/fuzz/corpus" > "$out/settings.log" 2>&1 &
settings=$!
"$build/bin/fuzz_session" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
  -dict="$src/fuzz/session.dict" -artifact_prefix="$out/artifacts/session-" -print_final_stats=1 \
  "$out/session-corpus" "$out/session-seeds" > "$out/session.log" 2>&1 &
session=$!

status=0
wait $settings || status=1
wait $session || status=1
# Each fuzzer's coverage when its seeds were loaded and at the end, and its figures.
for name in settings session; do
  echo "== fuzz_$name"
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::' "$out/$name.log" || true
done
if [ $status -ne 0 ]; then
  echo "a fuzzer found something; the logs are $out/settings.log and $out/session.log" >&2
  tail -n 60 "$out/settings.log" "$out/session.log" >&2
fi
exit $status
