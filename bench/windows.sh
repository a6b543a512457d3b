#!/bin/sh
# windows.sh: the Windows build's figures under Wine, in a Wine prefix of its own: the .exe sizes,
# the start of brenvale.exe to its first frame on the screen, and the heavy repaint per frame on
# the Linux runner and on the Windows one. They assert nothing; tests/windows/run.sh tests.
# Usage: bench/windows.sh WINDOWS_BUILD NATIVE_BUILD   (after tools/build-windows.sh and cmake)
set -u
cd "$(dirname "$0")/.."
fail() { echo "windows.sh: $*" >&2; exit 1; }
if [ $# -ne 2 ]; then
  echo "usage: bench/windows.sh WINDOWS_BUILD NATIVE_BUILD" >&2
  exit 2
fi
. tests/windows/prefix.sh
echo "wine prefix made in $(seconds "$start") s"

echo "brenvale.exe: $(stat -c %s "$programExe") bytes, brenvale-replay.exe: $(stat -c %s "$replayExe") bytes (stripped)"

# From the start of the program to its first frame on the screen (the program writes the file
# BRENVALE_FIRST_FRAME names and closes), Wine's own start included.
for run in 1 2 3; do
  rm -f "$work/user/first-frame"
  start=$(date +%s.%N)
  asUser env BRENVALE_FIRST_FRAME="$(windowsPath "$work/user/first-frame")" \
    wine "$programExe" > /dev/null 2>&1 &
  programPid=$!
  waitFor test -f "$work/user/first-frame" && echo "start to first frame under Wine: $(seconds "$start") s (run $run)"
  waitFor ended "$programPid" || kill "$programPid" 2>/dev/null
done

# The heavy repaint: nine sets a click until the table's hundred sets are placed, then the
# window cleared and drawn afresh a thousand times, on the Linux runner and on the Windows one
# under Wine; the same session without those frames is taken off, which leaves out the start and
# the placing. (The Linux runner is the test build's, the Windows one a release build.)
frames=1000
{
  echo "key F9"
  for y in 120 150 180 210; do for x in 10 60 110 160 210 260 310 360 410; do echo "click $x $y"; done; done
} > "$work/placed.replay"
cp "$work/placed.replay" "$work/heavy.replay"
i=0; while [ $i -lt $frames ]; do echo "key c" >> "$work/heavy.replay"; i=$((i + 1)); done
timeRun() { # SCRIPT COMMAND...
  script=$1
  shift
  start=$(date +%s.%N)
  "$@" --time 1000000 "$script" > /dev/null
  seconds "$start"
}
linuxFrame=$(awk -v h="$(timeRun "$work/heavy.replay" "$replayLinux")" -v b="$(timeRun "$work/placed.replay" "$replayLinux")" \
  -v n=$frames 'BEGIN { printf "%.2f", (h - b) * 1000 / n }')
wineFrame=$(awk -v h="$(timeRun "$work/heavy.replay" asUser wine "$replayExe")" \
  -v b="$(timeRun "$work/placed.replay" asUser wine "$replayExe")" -v n=$frames 'BEGIN { printf "%.2f", (h - b) * 1000 / n }')
echo "heavy repaint per frame: $linuxFrame ms on Linux, $wineFrame ms under Wine"

