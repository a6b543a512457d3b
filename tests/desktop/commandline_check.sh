#!/bin/sh
# commandline_check.sh: the desktop program's command line and its start without a display, run
# on the built binary with no display in the environment: --help and --version print and exit 0,
# a wrong command line says why on standard error and exits 2, no display exits 1 with one line
# (also when DISPLAY names no server: none of the toolkit's), and a chosen platform starts the
# program as usual; --record writes the start of a session, or refuses a file it cannot write.
# Usage: commandline_check.sh BRENVALE VERSION WORKDIR
set -eu
brenvale=$1
version=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "commandline: $*" >&2
  exit 1
}

# Runs brenvale without any display or platform in the environment; the output goes to
# $work/out and $work/err, the exit status to $status.
run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM BRENVALE_DRIVE_C="$work/drive" \
    "$@" > "$work/out" 2> "$work/err" || status=$?
}
expectStatus() {
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, not $1 (stderr: $(cat "$work/err"))"
}
expectLine() { # FILE LINE WHAT: FILE has LINE as one of its lines
  grep -qxF -- "$2" "$work/$1" || fail "$3: no line \"$2\" in its $1: $(cat "$work/$1")"
}
expectEmpty() {
  [ ! -s "$work/$1" ] || fail "$2: its $1 is not empty: $(cat "$work/$1")"
}

for option in --help -h; do
  run "$brenvale" "$option"
  expectStatus 0 "$option"
  expectEmpty err "$option"
  [ "$(head -n 1 "$work/out")" = "usage: brenvale [--help | --version] [--record FILE] [TOOLKIT OPTION]..." ] ||
    fail "$option: the first line is \"$(head -n 1 "$work/out")\""
  expectLine out "  $work/drive/brenvale.dat" "$option (the settings file here)"
  grep -qF 'brenvale-replay' "$work/out" || fail "$option: no word of brenvale-replay"
  grep -qF 'BRENVALE_DRIVE_C' "$work/out" || fail "$option: no word of BRENVALE_DRIVE_C"
done

run "$brenvale" --version
expectStatus 0 --version
expectEmpty err --version
[ "$(head -n 1 "$work/out")" = "brenvale $version" ] || fail "--version: the first line is \"$(head -n 1 "$work/out")\""
expectLine out "Copyright (c) 2026 the Brenvale authors" --version

# Wrong command lines: the message, a pointer to --help, and status 2; the toolkit's own
# options are read with their values, so a value is never taken for an option.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run "$brenvale" $args
  expectStatus 2 "$args"
  expectEmpty out "$args"
  expectLine err "brenvale: $message" "$args"
  expectLine err "Try 'brenvale --help' for more information." "$args"
done <<'CASES'
--frobnicate|unknown option '--frobnicate'
-x|unknown option '-x'
--helpme|unknown option '--helpme'
scene.dat|unexpected argument 'scene.dat': brenvale opens no files
-platform|option '-platform' needs a value
-style fusion extra|unexpected argument 'extra': brenvale opens no files
-platform offscreen --version=2|unknown option '--version=2'
--record|option '--record' needs a value
--record=|option '--record' needs a value
--record a.replay --record=b.replay|option '--record' given twice
CASES

# A recording that cannot be written: the reason on standard error and status 2, before the
# display is looked for.
run "$brenvale" --record "$work/no-such-folder/session.replay"
expectStatus 2 "--record into a missing folder"
expectEmpty out "--record into a missing folder"
expectLine err "brenvale: cannot write the recording $work/no-such-folder/session.replay: No such file or directory" \
  "--record into a missing folder"

# No display: one line and status 1, before the toolkit is made.
run "$brenvale"
expectStatus 1 "no display"
expectEmpty out "no display"
[ "$(wc -l < "$work/err")" -eq 1 ] || fail "no display: more than one line: $(cat "$work/err")"
expectLine err "brenvale: no display found (DISPLAY and WAYLAND_DISPLAY are not set); brenvale-replay runs sessions without one" "no display"

# A display that cannot be opened, named in the environment or on the command line: the
# program's line alone (none of the toolkit's) and status 1.
for how in "DISPLAY=:2147483647" "-display :2147483647"; do
  case $how in
    -display*) run "$brenvale" -display :2147483647 ;;
    *) run env "$how" "$brenvale" ;;
  esac
  expectStatus 1 "$how"
  expectEmpty out "$how"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$how: more than one line: $(cat "$work/err")"
  expectLine err "brenvale: the display could not be opened; brenvale-replay runs sessions without one" "$how"
done

# A platform chosen on the command line or by QT_QPA_PLATFORM starts the program without a
# display: it shows its first frame, closes its window and exits 0.
for how in "-platform offscreen" "QT_QPA_PLATFORM=offscreen"; do
  rm -f "$work/frame"
  case $how in
    -platform*) run env BRENVALE_FIRST_FRAME="$work/frame" "$brenvale" -platform offscreen ;;
    *) run env "$how" BRENVALE_FIRST_FRAME="$work/frame" "$brenvale" ;;
  esac
  expectStatus 0 "$how"
  [ "$(cat "$work/frame")" = F ] || fail "$how: no first frame"
done

# A recorded start: the settings file on drive C: first, the clock, the client size, the close.
mkdir -p "$work/drive"
printf '1\r\n"2"\r\n' > "$work/drive/brenvale.dat"
run env BRENVALE_FIRST_FRAME="$work/frame" "$brenvale" -platform offscreen --record="$work/start.replay"
expectStatus 0 "--record"
[ "$(sed -n 1p "$work/start.replay")" = 'file "c:\\brenvale.dat" "1\r\n\"2\"\r\n"' ] ||
  fail "--record: the first line is $(sed -n 1p "$work/start.replay")"
sed -n 2p "$work/start.replay" | grep -qx 'time [0-9]*' || fail "--record: no time line"
[ "$(sed -n '3,$p' "$work/start.replay" | tr '\n' '|')" = "client 460 230|close|" ] ||
  fail "--record: the recording is $(cat "$work/start.replay")"
echo "commandline: --help, --version, 10 wrong command lines, an unwritable recording, no display, a chosen platform and a recorded start hold"
