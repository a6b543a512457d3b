#!/bin/sh
# run.sh: builds the settings-file fuzzer in the given build directory (clang++, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs it for about a minute from the seed
# corpus in fuzz/corpus. Any finding (crash, sanitizer report, broken invariant, hang) fails.
set -e
if [ $# -ne 1 ]; then
  echo "usage: fuzz/run.sh BUILDDIR" >&2
  exit 2
fi
src=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${BRENVALE_FUZZ_SECONDS:-60}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$src" -B "$build" -DBRENVALE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j"$jobs" --target fuzz_settings

# The seeds stay as they are; what the run finds new goes into a corpus of the build directory,
# and a finding into its artifacts folder.
mkdir -p "$build/fuzz/settings-corpus" "$build/fuzz/artifacts"
"$build/bin/fuzz_settings" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
  -dict="$src/fuzz/settings.dict" -artifact_prefix="$build/fuzz/artifacts/" -print_final_stats=1 \
  "$build/fuzz/settings-corpus" "$src/fuzz/corpus"
