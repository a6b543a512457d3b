#!/bin/sh
# run.sh: the Windows build's tests under Wine, in a Wine prefix of their own made once per run in
# a temporary folder (and a private Xvfb for the windows Wine opens). brenvale-replay.exe must
# give, for every sample and scenario script, the same exit status, the same JSON Lines and the
# same snapshot and drive files, byte for byte, as the Linux brenvale-replay.
#
# Usage: run.sh WINDOWS_BUILD NATIVE_BUILD   (the build folders of build-windows.sh and cmake)
set -u
cd "$(dirname "$0")/../.."
windows=$1
native=$2
replayExe="$windows/bin/brenvale-replay.exe"
replayLinux="$native/bin/brenvale-replay"
for f in "$replayExe" "$replayLinux"; do
  [ -f "$f" ] || { echo "run.sh: $f is missing" >&2; exit 2; }
done

work=$(mktemp -d)
xvfbPid=""
cleanup() {
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $*"; }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# ---- Wine: one prefix and one X server for every test below ------------------------------------

Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
xvfbPid=$!
i=0
while [ ! -s "$work/display" ]; do
  i=$((i + 1))
  [ $i -gt 100 ] && { echo "run.sh: Xvfb did not start" >&2; exit 2; }
  sleep 0.1
done
DISPLAY=:$(cat "$work/display")
WINEPREFIX="$work/prefix"
WINEDEBUG=-all
# No Mono or Gecko: the programs need neither, and their installers would ask.
WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
start=$(date +%s.%N)
wineboot -i > "$work/wineboot.log" 2>&1 && wineserver -w
seconds() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }
echo "wine prefix made in $(seconds "$start") s"

# ---- brenvale-replay.exe against brenvale-replay ------------------------------------------------

# Runs one script on both and compares everything they leave. Golden pictures beside a scenario
# are read by both (--golden), so the Windows runner's PNG reader takes part too.
compareReplay() { # NAME SCRIPT
  name=$1
  script=$2
  for side in linux windows; do
    mkdir -p "$work/$name/$side/drive" "$work/$name/$side/out"
  done
  golden=""
  case $script in tests/scenarios/*) golden="--golden $(dirname "$script")" ;;
  esac
  # shellcheck disable=SC2086 # $golden is the option and its value, or nothing
  "$replayLinux" --time 1000000 --drive-c "$work/$name/linux/drive" --out "$work/$name/linux/out" $golden \
    "$script" > "$work/$name/linux/stdout" 2> "$work/$name/linux/stderr"
  linuxStatus=$?
  # shellcheck disable=SC2086
  wine "$replayExe" --time 1000000 --drive-c "$work/$name/windows/drive" --out "$work/$name/windows/out" $golden \
    "$script" > "$work/$name/windows/stdout" 2> "$work/$name/windows/stderr"
  windowsStatus=$?
  if [ "$linuxStatus" != "$windowsStatus" ]; then
    fail "$script: exit status $windowsStatus under Wine, $linuxStatus on Linux"
  elif ! cmp -s "$work/$name/linux/stdout" "$work/$name/windows/stdout"; then
    fail "$script: the JSON Lines differ"
    diff "$work/$name/linux/stdout" "$work/$name/windows/stdout" | head -n 5
  elif ! diff -r "$work/$name/linux" "$work/$name/windows" > "$work/$name/diff" 2>&1; then
    fail "$script: the files differ: $(head -n 3 "$work/$name/diff")"
  else
    pass "$script: status $linuxStatus, $(wc -l < "$work/$name/linux/stdout") lines and $(ls "$work/$name/linux/out" | wc -l) pictures the same"
  fi
}

# Beside the sample and the scenarios, the two failing ends: an expect that fails (status 1) and
# a script error (status 2, its message on standard error).
printf 'click 100 150\nexpect buildingSets[0].x 99\nsnapshot failed.png\n' > "$work/expect-fails.replay"
printf 'click 100 150\nfrobnicate 3\n' > "$work/script-error.replay"
n=0
for script in tools/replay/sample.replay tests/scenarios/*/*.replay "$work/expect-fails.replay" \
  "$work/script-error.replay"; do
  n=$((n + 1))
  compareReplay "replay$n" "$script"
done

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
