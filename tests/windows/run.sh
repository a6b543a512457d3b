#!/bin/sh
# run.sh: the Windows build's tests under Wine, in a Wine prefix of their own made once per run in
# a temporary folder, with a private Xvfb for the windows. brenvale-replay.exe must give, for
# every sample and scenario script, the same exit status, JSON Lines, snapshots and drive files,
# byte for byte, as the Linux brenvale-replay; the file code's unit tests (test_windows.exe) must
# pass; brenvale.exe must show the replay's pictures in the desktop sessions, at 150 % and 200 %
# and after a resize, refuse a save into a read-only drive folder with its box and keep the old
# file, and end with status 0 on Alt+F4; its --record session replays on Linux frame for frame.
# A settings-file link is followed only inside drive C:, what a killed save left goes at the
# start, and copies saving and loading at once never fail. Paths on the command line may hold
# any letters; snapshot paths follow one rule on both hosts. brenvale.msi installs for the user,
# starts from its Start menu entry, upgrades and uninstalls; the zip and the resources hold what
# they should. Run as root, Wine runs as the user nobody, so that a folder's permissions mean to
# it what they mean to a user. The Windows build's figures (sizes, start-up, the heavy repaint)
# are bench/windows.sh's.
#
# Usage: run.sh WINDOWS_BUILD NATIVE_BUILD   (the build folders of build-windows.sh and cmake)
set -u
cd "$(dirname "$0")/../.."
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $*"; }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# ---- Wine: one prefix and one X server for every test below ------------------------------------

. tests/windows/prefix.sh
echo "wine prefix made in $(seconds "$start") s"

# ---- brenvale-replay.exe against brenvale-replay ------------------------------------------------

# Runs one script on both and compares everything they leave. Golden pictures beside a scenario
# are read by both (--golden), so the Windows runner's PNG reader takes part too.
compareReplay() { # NAME SCRIPT
  name=$1
  script=$2
  for side in linux windows; do
    mkdir -p "$work/user/$name/$side/drive" "$work/user/$name/$side/out"
  done
  chown -R --reference="$work/user" "$work/user/$name"
  golden=""
  case $script in tests/scenarios/*) golden="--golden $(dirname "$script")" ;;
  esac
  # shellcheck disable=SC2086 # $golden is the option and its value, or nothing
  "$replayLinux" --time 1000000 --drive-c "$work/user/$name/linux/drive" --out "$work/user/$name/linux/out" $golden \
    "$script" > "$work/user/$name/linux/stdout" 2> "$work/user/$name/linux/stderr"
  linuxStatus=$?
  # shellcheck disable=SC2086
  asUser wine "$replayExe" --time 1000000 --drive-c "$work/user/$name/windows/drive" --out "$work/user/$name/windows/out" $golden \
    "$script" > "$work/user/$name/windows/stdout" 2> "$work/user/$name/windows/stderr"
  windowsStatus=$?
  if [ "$linuxStatus" != "$windowsStatus" ]; then
    fail "$script: exit status $windowsStatus under Wine, $linuxStatus on Linux"
  elif ! cmp -s "$work/user/$name/linux/stdout" "$work/user/$name/windows/stdout"; then
    fail "$script: the JSON Lines differ"
    diff "$work/user/$name/linux/stdout" "$work/user/$name/windows/stdout" | head -n 5
  elif ! diff -r "$work/user/$name/linux" "$work/user/$name/windows" > "$work/user/$name/diff" 2>&1; then
    fail "$script: the files differ: $(head -n 3 "$work/user/$name/diff")"
  else
    pass "$script: status $linuxStatus, $(wc -l < "$work/user/$name/linux/stdout") lines and $(ls "$work/user/$name/linux/out" | wc -l) pictures the same"
  fi
}

# Beside the sample and the scenarios, the two failing ends: an expect that fails (status 1) and
# a script error (status 2, its message on standard error).
printf 'click 100 150\nexpect buildingSets[0].x 99\nsnapshot failed.png\n' > "$work/expect-fails.replay"
printf 'click 100 150\nfrobnicate 3\n' > "$work/script-error.replay"
# Snapshot files that would leave --out or open a device on one host are refused on both.
snapshots=""
k=0
for file in Z:/elsewhere/x.png C:/x.png C:x2.png con.png aux/x.png nul 'COM\302\271.png' 'x.png.'; do
  k=$((k + 1))
  printf "click 100 150\nsnapshot \"$file\"\n" > "$work/snapshot-$k.replay"
  snapshots="$snapshots $work/snapshot-$k.replay"
done
n=0
# shellcheck disable=SC2086 # $snapshots is a list of files
for script in tools/replay/sample.replay tests/scenarios/*/*.replay "$work/expect-fails.replay" \
  "$work/script-error.replay" $snapshots; do
  n=$((n + 1))
  compareReplay "replay$n" "$script"
done

# ---- Drive C: on Windows ------------------------------------------------------------------------

# The unit tests of the Windows file code, cross-built with GoogleTest.
if [ -f "$windows/bin/test_windows.exe" ]; then
  if asUser env LC_ALL=C.UTF-8 wine "$windows/bin/test_windows.exe" > "$work/test_windows.log" 2>&1; then
    pass "the Windows file tests: $(grep -c '^\[       OK \]' "$work/test_windows.log") passed"
  else
    fail "the Windows file tests:"
    grep -E '^\[  FAILED  \]|Failure|Expected|Which is|Value of' "$work/test_windows.log" | head -n 20
  fi
else
  fail "test_windows.exe was not built (GoogleTest's sources missing?)"
fi

# A save and a load through a drive folder named with letters outside code page 1252 and a path
# longer than Windows' old 260-character limit, given with --drive-c (which the runner hands on
# in BRENVALE_DRIVE_C): the same boxes, scene and file as on Linux.
printf 'click 100 120\nmenu 201\nkey F5\nmenu 200\ndump scene\n' > "$work/round-trip.replay"
long="$work/user/$(printf 'Ordner-Übung-日本-😀-%.0s' 1 2 3 4)/$(printf 'x%.0s' $(seq 1 250))/drive-é"
mkdir -p "$long" "$work/user/linux-drive"
chown -R nobody:nogroup "$work/user/Ordner-"* 2>/dev/null || true
"$replayLinux" --time 1000000 --drive-c "$work/user/linux-drive" "$work/round-trip.replay" > "$work/round-trip-linux.jsonl"
asUser env LC_ALL=C.UTF-8 wine "$replayExe" --time 1000000 --drive-c "$(windowsPath "$long")" \
  "$work/round-trip.replay" > "$work/round-trip-windows.jsonl"
if cmp -s "$work/round-trip-linux.jsonl" "$work/round-trip-windows.jsonl" && grep -q '"Load Info"' "$work/round-trip-linux.jsonl" &&
  cmp -s "$work/user/linux-drive/brenvale.dat" "$long/brenvale.dat"; then
  pass "save and load in a drive folder of $(printf '%s' "$long" | wc -m) characters with non-ASCII letters"
else
  fail "save and load in a long non-ASCII drive folder differ from Linux's"
  diff "$work/round-trip-linux.jsonl" "$work/round-trip-windows.jsonl" | head -n 5
fi

# The user's drive C: in a folder named with letters outside code page 1252, handed over in
# BRENVALE_DRIVE_C: the runner's own drive starts as a copy of it, so the user's scene loads and
# the saves go into the copy; the same boxes and scenes as on Linux, the user's file untouched.
printf 'menu 200\ndump scene\nkey F5\nmenu 201\nmenu 200\ndump scene\n' > "$work/users-drive.replay"
users="$work/user/Laufwerk-日本-😀"
mkdir -p "$users"
cp "$work/user/linux-drive/brenvale.dat" "$users/brenvale.dat"
chown -R nobody:nogroup "$users" 2>/dev/null || true
BRENVALE_DRIVE_C="$work/user/linux-drive" "$replayLinux" --time 1000000 "$work/users-drive.replay" > "$work/users-drive-linux.jsonl"
asUser env LC_ALL=C.UTF-8 BRENVALE_DRIVE_C="$(windowsPath "$users")" wine "$replayExe" --time 1000000 \
  "$work/users-drive.replay" > "$work/users-drive-windows.jsonl"
if cmp -s "$work/users-drive-linux.jsonl" "$work/users-drive-windows.jsonl" &&
  [ "$(grep -c '"Load Info"' "$work/users-drive-linux.jsonl")" -eq 2 ] &&
  cmp -s "$work/user/linux-drive/brenvale.dat" "$users/brenvale.dat" && [ "$(ls "$users")" = brenvale.dat ]; then
  pass "a drive folder named with letters outside code page 1252 loads as on Linux and stays as it was"
else
  fail "a drive folder named with letters outside code page 1252 differs from Linux's"
  diff "$work/users-drive-linux.jsonl" "$work/users-drive-windows.jsonl" | head -n 5
fi

# The command line is read as UTF-16: a script, --drive-c and --out in a folder named with letters
# outside the ANSI code page give the Linux runner's output and pictures, and brenvale.exe names
# such an option as it was given.
unicode="$work/user/Übung-日本"
mkdir -p "$unicode/linux" "$unicode/windows"
printf 'click 100 120\nmenu 201\nmenu 200\nsnapshot "caf\303\251/\303\251t\303\251.png"\n' > "$unicode/s.replay"
chown -R nobody:nogroup "$unicode" 2>/dev/null || true
"$replayLinux" --time 1000000 --drive-c "$unicode/linux/drive" --out "$unicode/linux/out" "$unicode/s.replay" \
  > "$unicode/linux.jsonl" 2>&1
asUser wine "$replayExe" --time 1000000 --drive-c "$unicode/windows/drive" --out "$unicode/windows/out" \
  "$unicode/s.replay" > "$unicode/windows.jsonl" 2>&1
if cmp -s "$unicode/linux.jsonl" "$unicode/windows.jsonl" && grep -q '"Load Info"' "$unicode/windows.jsonl" &&
  diff -r "$unicode/linux" "$unicode/windows" > /dev/null && [ -f "$unicode/windows/out/café/été.png" ]; then
  pass "a script, --drive-c and --out named with letters outside the ANSI code page work as on Linux"
else
  fail "Unicode paths on the command line: $(diff "$unicode/linux.jsonl" "$unicode/windows.jsonl" | head -n 3)"
fi
asUser wine "$programExe" --Übung-日本 > /dev/null 2> "$work/unicode-option.err"
grep -q "unknown option '--Übung-日本'" "$work/unicode-option.err" &&
  pass "brenvale.exe names an option with letters outside the ANSI code page as it was given" ||
  fail "brenvale.exe echoes an option as $(head -n 1 "$work/unicode-option.err")"

# A settings file that is a symbolic link: one leading to a file inside the drive folder loads,
# one leading out of it is refused for loading and for saving with the file-error boxes, and the
# file outside stays as it was; both runners show the same boxes and scene. (Wine shows a host
# link as a plain file, which it resolves as Windows resolves a link when asked for the final path.)
printf 'click 100 120\nmenu 201\n' > "$work/make-settings.replay"
mkdir -p "$work/user/settings-drive"
"$replayLinux" --time 1000000 --drive-c "$work/user/settings-drive" "$work/make-settings.replay" > /dev/null
printf 'menu 200\ndump scene\nmenu 201\n' > "$work/link-load-save.replay"
printf 'menu 200\ndump scene\n' > "$work/link-load.replay"
linkCase() { # NAME LINK_TARGET SCRIPT: the link's target is relative to the drive folder, or absolute
  for side in linux windows; do
    d="$work/user/$1/$side"
    mkdir -p "$d/drive/sub" "$d/outside"
    cp "$work/user/settings-drive/brenvale.dat" "$d/drive/sub/real.dat"
    cp "$work/user/settings-drive/brenvale.dat" "$d/outside/real.dat"
    case $2 in /*) ln -s "$d$2" "$d/drive/brenvale.dat" ;; *) ln -s "$2" "$d/drive/brenvale.dat" ;; esac
  done
  chown -R --reference="$work/user" "$work/user/$1"
  "$replayLinux" --time 1000000 --drive-c "$work/user/$1/linux/drive" "$3" > "$work/user/$1/linux.jsonl"
  asUser wine "$replayExe" --time 1000000 --drive-c "$work/user/$1/windows/drive" "$3" > "$work/user/$1/windows.jsonl"
}
linkCase link-outside /outside/real.dat "$work/link-load-save.replay"
if cmp -s "$work/user/link-outside/linux.jsonl" "$work/user/link-outside/windows.jsonl" &&
  grep -q 'opened for read operations' "$work/user/link-outside/windows.jsonl" &&
  grep -q 'opened for write operations' "$work/user/link-outside/windows.jsonl" &&
  cmp -s "$work/user/settings-drive/brenvale.dat" "$work/user/link-outside/windows/outside/real.dat" &&
  [ -L "$work/user/link-outside/windows/drive/brenvale.dat" ]; then
  pass "a settings-file link out of drive C: is refused for loading and saving, as on Linux"
else
  fail "a settings-file link out of drive C: was followed, or the boxes differ from Linux's"
  diff "$work/user/link-outside/linux.jsonl" "$work/user/link-outside/windows.jsonl" | head -n 5
fi
linkCase link-inside sub/real.dat "$work/link-load.replay"
if cmp -s "$work/user/link-inside/linux.jsonl" "$work/user/link-inside/windows.jsonl" &&
  grep -q '"Load Info"' "$work/user/link-inside/windows.jsonl"; then
  pass "a settings-file link to a file inside drive C: loads, as on Linux"
else
  fail "a settings-file link inside drive C: does not load as on Linux"
  diff "$work/user/link-inside/linux.jsonl" "$work/user/link-inside/windows.jsonl" | head -n 5
fi

# Without BRENVALE_DRIVE_C, or with a relative one (said on standard error and ignored), drive C:
# is %APPDATA%\Brenvale: the runner's own drive starts as a copy of it, so the user's scene loads,
# and the runner's save goes into the copy: the user's file stays as it was, byte for byte, and
# nothing is written to the root of C:.
# The Wine user's profile folder, and in it the settings folder of %APPDATA%\Brenvale.
home="$WINEPREFIX/drive_c/users/$(asUser id -un)"
appData="$home/AppData/Roaming/Brenvale"
mkdir -p "$appData"
cp "$work/user/linux-drive/brenvale.dat" "$appData/brenvale.dat"
chown -R --reference="$work/user" "$appData"
printf 'menu 200\nkey F5\nmenu 201\n' > "$work/load-save.replay"
asUser env -u BRENVALE_DRIVE_C wine "$replayExe" --time 1000000 "$work/load-save.replay" > "$work/default.jsonl" 2>&1
asUser env BRENVALE_DRIVE_C='relative\drive' wine "$replayExe" --time 1000000 "$work/load-save.replay" \
  > "$work/relative.jsonl" 2> "$work/relative.err"
if grep -q '"Load Info"' "$work/default.jsonl" && grep -q '"Load Info"' "$work/relative.jsonl" &&
  cmp -s "$work/user/linux-drive/brenvale.dat" "$appData/brenvale.dat" &&
  [ "$(ls "$appData")" = brenvale.dat ] && grep -q "not an absolute path" "$work/relative.err" &&
  [ ! -e "$WINEPREFIX/drive_c/brenvale.dat" ]; then
  pass "drive C: is %APPDATA%\\Brenvale by default and for a relative BRENVALE_DRIVE_C, and the runner keeps it as it was"
else
  fail "drive C: by default: $(head -c 300 "$work/default.jsonl"); relative: $(head -c 300 "$work/relative.err"); $(ls "$appData" 2>&1)"
fi
rm -rf "$appData"

# Copies of the program saving and loading on one drive at once, as on Linux
# (tests/saves/concurrent_saves.sh): every save lands, every load finds a whole file, nothing is
# left beside it. A replace refused while another copy has the file open is what Windows does
# and is retried; the other copy's clean-up never takes a save's temporary file.
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$replayExe" > "$work/replay-wine"
chmod 755 "$work/replay-wine"
# (The full count, 500 each for 6 copies, takes about 11 s: here 6 copies make 100 each.)
for copies in 2 6; do
  saves=500
  [ "$copies" = 6 ] && saves=100
  if asUser sh tests/saves/concurrent_saves.sh "$work/replay-wine" "$work/user/contended-$copies" "$copies" "$saves" \
    > "$work/contended-$copies.log" 2>&1; then
    pass "$copies copies saving and loading at once: $(head -n 1 "$work/contended-$copies.log")"
  else
    fail "$copies copies saving and loading at once: $(head -n 4 "$work/contended-$copies.log" | tr '\n' ' ')"
  fi
done

# ---- brenvale.exe ------------------------------------------------------------------------------

# The program as the desktop sessions start it: BRENVALE_DRIVE_C, a folder of this machine, is
# handed on as Wine names it (drive Z: is the root).
cat > "$work/brenvale-wine" <<END
#!/bin/sh
[ -n "\${BRENVALE_DRIVE_C:-}" ] && BRENVALE_DRIVE_C="Z:\$(printf '%s' "\$BRENVALE_DRIVE_C" | tr / '\\\\')"
export BRENVALE_DRIVE_C
exec wine "$programExe" "\$@"
END
chmod 755 "$work/brenvale-wine"

# The desktop sessions of the Qt program, on the Windows program: clicks, the horizon dragged,
# the zoom toggled, menus chosen with the mouse, F10 and Alt, the boxes (F1's help among them)
# and the settings file, each picture equal to the replay's.
# A session whose window never opened is run once more: once, on a loaded machine, the first
# session of a run waited the whole half minute for Wine to show its first window. Any other
# failure, or the window missing twice, fails the session.
for session in tests/desktop/sessions/*.session; do
  name=$(basename "$session" .session)
  for attempt in 1 2; do
    if asUser env DESKTOP_POPUPS=override sh tests/desktop/run_session.sh "$work/brenvale-wine" "$replayLinux" \
      "$session" "$work/user/session-$name" > "$work/session-$name.log" 2>&1; then
      sessionPassed=1
      break
    fi
    sessionPassed=0
    grep -q "the window did not open" "$work/session-$name.log" || break
    [ "$attempt" = 1 ] && echo "note: $name.session: the window did not open; it runs once more"
  done
  if [ "$sessionPassed" = 1 ]; then
    pass "$(tail -n 1 "$work/session-$name.log")"
  else
    fail "$(tail -n 1 "$work/session-$name.log")"
  fi
done

# A session of brenvale.exe recorded with --record, where the window procedure hands its input to
# the core, and played back by the Linux runner: every picture the window showed at a checkpoint
# equals the replayed frame of that moment, and a recording killed part-way replays to the
# window's last picture (tests/desktop/record_check.sh, as for the Linux program).
if asUser env DESKTOP_POPUPS=override sh tests/desktop/record_check.sh "$work/brenvale-wine" "$replayLinux" \
  "$work/user/record" > "$work/record.log" 2>&1; then
  pass "brenvale.exe --record: $(tail -n 2 "$work/record.log" | tr '\n' ' ')"
else
  fail "brenvale.exe --record: $(tail -n 3 "$work/record.log" | tr '\n' ' ')"
fi
# The same recording played by brenvale-replay.exe gives the Linux runner's frames, byte for byte.
recorded="$work/user/record/session.replay"
mkdir -p "$work/user/record-frames/linux" "$work/user/record-frames/windows"
chown -R --reference="$work/user" "$work/user/record-frames"
"$replayLinux" --frames "$work/user/record-frames/linux/frames" "$recorded" > "$work/user/record-frames/linux/out.jsonl" 2>&1
asUser wine "$replayExe" --frames "$work/user/record-frames/windows/frames" "$recorded" \
  > "$work/user/record-frames/windows/out.jsonl" 2>&1
if [ -f "$work/user/record-frames/linux/frames/frames.json" ] &&
  diff -r "$work/user/record-frames/linux" "$work/user/record-frames/windows" > /dev/null; then
  pass "brenvale-replay.exe plays brenvale.exe's recording to the Linux runner's frames"
else
  fail "brenvale-replay.exe's frames of brenvale.exe's recording differ from Linux's"
fi

mainWindow() { visibleWindow "^'Brenvale' tool"; }
noBox() { [ -z "$(xdotool search --onlyvisible --name "^file error$")" ]; }

# Starts the program on drive folder DIR; sets program (its process) and window.
startProgram() {
  BRENVALE_DRIVE_C="$1" asUser "$work/brenvale-wine" > "$work/program.log" 2>&1 &
  programPid=$!
  waitFor mainWindow || return 1
  window=$(mainWindow)
  xdotool windowfocus --sync "$window"
}

# Ends the program with Alt+F4 and sets status to its exit status. (Not in a subshell: the
# program is this shell's child, which only this shell reaps.)
altF4() {
  xdotool windowfocus --sync "$window" key alt+F4
  if ! waitFor ended "$programPid"; then
    kill "$programPid"
    status="still running"
    return
  fi
  status=0
  wait "$programPid" || status=$?
  programPid=""
}

drive="$work/user/read-only"
mkdir -p "$drive"
printf '1\r\n1\r\n0\r\n0\r\n2\r\n2\r\n-1\r\n' > "$drive/brenvale.dat"
cp "$drive/brenvale.dat" "$work/old.dat"
chown -R nobody:nogroup "$drive" 2>/dev/null || true
chmod 555 "$drive"
if startProgram "$drive"; then
  xdotool key F5 key alt+f s
  if waitFor visibleWindow "^file error$"; then
    xdotool windowfocus --sync "$(visibleWindow "^file error$")" key Return
    if cmp -s "$drive/brenvale.dat" "$work/old.dat" && [ "$(ls "$drive")" = brenvale.dat ]; then
      pass "a save into a read-only drive folder shows the file error box and keeps the old file"
    else
      fail "a refused save changed the read-only drive folder: $(ls "$drive")"
    fi
  else
    fail "a save into a read-only drive folder shows no file error box"
  fi
  waitFor noBox || true
  xdotool windowfocus --sync "$window"
  altF4
  [ "$status" = 0 ] && pass "Alt+F4 ends the program with status 0" || fail "Alt+F4: $status"
else
  fail "the program's window did not open"
fi
chmod 755 "$drive"

# Without BRENVALE_DRIVE_C, or with a relative one (said on standard error and ignored), drive C:
# is %APPDATA%\Brenvale, made on the first save; nothing is written to the root of C:. (The
# replay runner saves into a drive of its own unless --drive-c names one: the program is asked.)
savedTo() { # DRIVE_C: starts the program on it, saves with the menu's letters and ends it
  rm -rf "$appData"
  startProgram "$1" || return 1
  xdotool key alt+f s
  waitFor test -f "$appData/brenvale.dat"
  if waitFor visibleWindow "^Save Info$"; then
    xdotool windowfocus --sync "$(visibleWindow "^Save Info$")" key Return
  fi
  xdotool windowfocus --sync "$window"
  altF4
}
savedTo ""
first=$(ls "$appData" 2>&1)
savedTo 'relative\drive'
if [ "$first" = brenvale.dat ] && [ -f "$appData/brenvale.dat" ] && grep -q "not an absolute path" "$work/program.log" &&
  [ ! -e "$WINEPREFIX/drive_c/brenvale.dat" ]; then
  pass "drive C: is %APPDATA%\\Brenvale by default and for a relative BRENVALE_DRIVE_C"
else
  fail "drive C: by default: \"$first\"; relative: $(ls "$appData" 2>&1) $(cat "$work/program.log")"
fi

# The window resized as a window manager does: the program gets WM_SIZE with the new client
# area and repaints, the same picture as the replay's "size" line. The drive holds what a killed
# save left, which goes as the program starts.
mkdir -p "$work/user/resize-c" "$work/user/resize-replay"
touch "$work/user/resize-c/brenvale.dat.tmpKi11ed"
chown -R nobody:nogroup "$work/user/resize-c" 2>/dev/null || true
if startProgram "$work/user/resize-c"; then
  if [ -e "$work/user/resize-c/brenvale.dat.tmpKi11ed" ]; then
    fail "a killed save's temporary file is still there after the start"
  else
    pass "a killed save's temporary file goes when the program starts"
  fi
  eval "$(xdotool getwindowgeometry --shell "$window")"
  bar=$((HEIGHT - 230))
  xdotool windowsize --sync "$window" 520 $((300 + bar))
  printf 'size 520 300\nsnapshot resized.png\n' > "$work/resize.replay"
  "$replayLinux" --time 1000000 --out "$work/user/resize-replay" "$work/resize.replay" > /dev/null
  resizedShows() {
    import -window "$window" "$work/resized-window.png" &&
      convert "$work/resized-window.png" -crop "520x300+0+$bar" +repage "$work/resized.png" &&
      [ "$(compare -metric AE "$work/resized.png" "$work/user/resize-replay/resized.png" null: 2>&1)" = 0 ]
  }
  if waitFor resizedShows; then
    pass "a resized window shows the replay's picture of the new size"
  else
    fail "a resized window differs from the replay's picture (see $work/resized.png)"
  fi
  altF4
else
  fail "the program's window did not open"
fi

# At 150 % the picture is shown one to one, at 200 % every pixel as two by two (never smoothed),
# and a click lands on the program's pixel under it: the client area equals the replay's picture
# of the same click, scaled by the whole number.
# (Random tall floors off first, as in the desktop sessions: the program seeds its generator
# with the clock.)
printf 'menu 321\nmove 100 120\nclick 100 120\nsnapshot clicked.png\n' > "$work/click.replay"
mkdir -p "$work/user/dpi-replay"
"$replayLinux" --time 1000000 --out "$work/user/dpi-replay" "$work/click.replay" > /dev/null
setDpi() {
  asUser wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f > /dev/null 2>&1
  asUser wineserver -w
}
scaledShows() { # EXPECTED SCALE ACTUAL
  import -window "$window" "$work/dpi-window.png" &&
    eval "$(xdotool getwindowgeometry --shell "$window")" &&
    convert "$work/dpi-window.png" -crop "$((460 * $2))x$((230 * $2))+0+$((HEIGHT - 230 * $2))" +repage "$3" &&
    [ "$(compare -metric AE "$3" "$1" null: 2>&1)" = 0 ]
}
for dpi in 144 192; do
  scale=$((dpi / 96))
  setDpi "$dpi"
  rm -rf "$work/user/dpi-c"
  mkdir -p "$work/user/dpi-c"
  chown nobody:nogroup "$work/user/dpi-c" 2>/dev/null || true
  if startProgram "$work/user/dpi-c"; then
    convert "$work/user/dpi-replay/clicked.png" -sample "$((scale * 100))%" "$work/dpi-expected.png"
    xdotool key alt+o o s
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" $((100 * scale)) $((HEIGHT - 230 * scale + 120 * scale)) click 1
    if waitFor scaledShows "$work/dpi-expected.png" "$scale" "$work/dpi-actual-$dpi.png"; then
      pass "at $dpi DPI the window shows the picture $scale to 1, the click where it was made"
    else
      fail "at $dpi DPI the window differs from the replay's picture scaled by $scale (see $work/dpi-actual-$dpi.png)"
    fi
    altF4
  else
    fail "at $dpi DPI the program's window did not open"
  fi
done
setDpi 96

# --help and --version answer on the output the program was given, and in a message box when it
# was given none (started from the desktop); anything else is refused with status 2.
version=$(asUser wine "$programExe" --version 2>&1)
status=$?
[ "$status" = 0 ] && [ "$(printf '%s\n' "$version" | head -n 1)" = "brenvale 1.0.0" ] &&
  pass "brenvale.exe --version prints the version" || fail "brenvale.exe --version: status $status, $version"
asUser wine "$programExe" --frobnicate > /dev/null 2> "$work/usage.err"
status=$?
[ "$status" = 2 ] && grep -q "unknown option '--frobnicate'" "$work/usage.err" &&
  pass "an unknown option is refused with status 2" || fail "an unknown option: status $status, $(cat "$work/usage.err")"
asUser wine "$programExe" --record "$(windowsPath "$work/user/no-such-folder/x.replay")" > /dev/null 2> "$work/record.err"
status=$?
[ "$status" = 2 ] && grep -q "cannot write the recording" "$work/record.err" &&
  pass "a recording that cannot be written ends the program with status 2 before its window opens" ||
  fail "--record into a missing folder: status $status, $(cat "$work/record.err")"
asUser wine "$programExe" --help >&- 2>&- &
programPid=$!
if waitFor visibleWindow "^Brenvale$"; then
  xdotool windowfocus --sync "$(visibleWindow "^Brenvale$")" key Return
  if waitFor ended "$programPid" && wait "$programPid"; then
    pass "brenvale.exe --help without an output shows a message box"
  else
    fail "brenvale.exe --help: the box did not end the program with status 0"
  fi
else
  fail "brenvale.exe --help without an output shows no message box"
  kill "$programPid" 2>/dev/null
fi
programPid=""

# ---- The installer -------------------------------------------------------------------------------

# brenvale.msi installed quietly by this user (no administrator): the zip's files in the user's
# programs folder, a Start menu entry with the program's icon whose target starts and shows its
# first frame, and one entry in installed apps. A newer version (the same files, built here with
# a higher version) replaces it and keeps one entry; uninstalling that entry removes every
# installed file and the shortcut, and leaves the user's settings in %APPDATA%\Brenvale.
msi="$windows/brenvale.msi"
stage="$windows/brenvale-windows"
installed="$home/AppData/Local/Programs/Brenvale"
shortcut="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Brenvale.lnk"
# Wine's menu builder would copy the Start menu into this machine's desktop menus.
msiexec() { asUser env WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" wine msiexec "$@"; }
entries() { asUser wine uninstaller --list | tr -d '\r' | grep '|||Brenvale$'; }
sameFiles() { # FOLDER: holds exactly the zip's files, byte for byte
  [ "$(ls "$1" 2>/dev/null)" = "$(ls "$stage")" ] || return 1
  for f in "$stage"/*; do cmp -s "$f" "$1/$(basename "$f")" || return 1; done
}
if [ ! -f "$msi" ] || ! command -v wixl > /dev/null || ! command -v msiinfo > /dev/null; then
  fail "the installer: brenvale.msi was not built, or wixl or msiinfo (msitools) is missing"
else
  (cd "$stage" && wixl -a x64 -D Version=99.0.0 -o "$work/newer.msi" "$OLDPWD/platform/win32/brenvale.wxs") 2> "$work/wixl.log"
  chmod 644 "$work/newer.msi" 2>/dev/null
  if msiexec /i "$(windowsPath "$msi")" /qn && sameFiles "$installed" && [ -f "$shortcut" ] &&
    [ "$(entries | wc -l)" = 1 ]; then
    pass "brenvale.msi installs the program quietly for this user, with a Start menu entry and one installed-apps entry"
  else
    fail "brenvale.msi: installed $(ls "$installed" 2>&1 | tr '\n' ' '); shortcut $(ls "$shortcut" 2>&1); entries: $(entries)"
  fi
  # The entry's icon is the program's own, kept by the installer (Wine writes the icon's path
  # into the shortcut only once the icon is there, after the shortcut is made: the table is read).
  icon=$(find "$home/AppData/Roaming/Microsoft/Installer" -name brenvale_icon.exe 2>/dev/null | head -n 1)
  shortcutIcon=$(msiinfo export "$msi" Shortcut | awk -F '\t' '$1 == "StartMenuShortcut" { print $9 }')
  if [ -n "$icon" ] && cmp -s "$icon" "$programExe" && [ "$shortcutIcon" = brenvale_icon.exe ]; then
    pass "the Start menu entry shows the program's icon"
  else
    fail "the Start menu entry has no icon of the program's: '$icon'"
  fi
  rm -f "$work/user/first-frame"
  asUser env BRENVALE_FIRST_FRAME="$(windowsPath "$work/user/first-frame")" \
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" wine start /unix "$shortcut" > /dev/null 2>&1
  if waitFor test -f "$work/user/first-frame"; then
    pass "the Start menu entry starts the installed program, which shows its first frame"
  else
    fail "the Start menu entry did not start the program to its first frame"
  fi
  asUser wineserver -w # the program has ended: its file can be replaced
  old=$(entries)
  mkdir -p "$appData"
  printf '1\r\n1\r\n0\r\n0\r\n2\r\n2\r\n-1\r\n' > "$appData/brenvale.dat"
  cp "$appData/brenvale.dat" "$work/settings-before.dat"
  chown -R --reference="$work/user" "$appData"
  if [ -f "$work/newer.msi" ] && msiexec /i "$(windowsPath "$work/newer.msi")" /qn && sameFiles "$installed" &&
    [ "$(entries | wc -l)" = 1 ] && [ "$(entries)" != "$old" ]; then
    pass "a newer brenvale.msi replaces the installed version: one entry in installed apps"
  else
    fail "a newer brenvale.msi: entries $(entries | tr '\n' ' ')(before: $old); $(head -n 3 "$work/wixl.log")"
  fi
  product=$(entries | head -n 1 | sed 's/|||Brenvale$//')
  if [ -n "$product" ] && msiexec /x "$product" /qn && [ ! -e "$installed" ] && [ ! -e "$shortcut" ] &&
    [ -z "$(entries)" ] && cmp -s "$appData/brenvale.dat" "$work/settings-before.dat"; then
    pass "uninstalling the installed-apps entry removes every installed file and keeps %APPDATA%\\Brenvale"
  else
    fail "uninstall of '$product': left $(ls "$installed" 2>&1 | tr '\n' ' '); shortcut $(ls "$shortcut" 2>&1); settings $(ls "$appData" 2>&1)"
  fi
fi

# ---- The files ------------------------------------------------------------------------------------

# Nothing to install beside the .exe: the programs import only DLLs every Windows has, and
# brenvale.exe is a window program, so no console window flashes up with it.
objdump=x86_64-w64-mingw32-objdump
for exe in "$programExe" "$replayExe"; do
  extra=$($objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' |
    grep -v -x -E 'KERNEL32.DLL|USER32.DLL|GDI32.DLL|MSVCRT.DLL' | tr '\n' ' ')
  [ -z "$extra" ] && pass "$(basename "$exe") needs no DLL of its own" || fail "$(basename "$exe") imports $extra"
done
$objdump -p "$programExe" | grep -q "^Subsystem.*Windows GUI" && pass "brenvale.exe is a window program" ||
  fail "brenvale.exe is not a window program: $($objdump -p "$programExe" | grep '^Subsystem')"

# Both programs carry the icon and version information; brenvale-replay.exe --version answers as
# the Linux runner does; and the copyright line is the same in --version, in the version
# information and in the About box.
about=$(printf 'menu 120\n' | "$replayLinux" --time 1000000 - | sed -n 's/.*"Copyright-Info.*\\n\(Copyright[^\\"]*\).*/\1/p')
copyright=$(asUser wine "$programExe" --version 2>&1 | tr -d '\r' | sed -n 2p)
for exe in "$programExe" "$replayExe"; do
  resources=$(x86_64-w64-mingw32-windres -i "$exe" -O rc 2>&1)
  legal=$(printf '%s\n' "$resources" | sed -n 's/.*VALUE "LegalCopyright", "\(.*\)"/\1/p')
  version=$(printf '%s\n' "$resources" | sed -n 's/.*VALUE "ProductVersion", "\(.*\)"/\1/p')
  if printf '%s\n' "$resources" | grep -q 'RT_GROUP_ICON' && [ "$version" = "$(sed -n 's/^project(Brenvale VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] &&
    [ -n "$about" ] && [ "$legal" = "$about" ] && [ "$copyright" = "$about" ]; then
    pass "$(basename "$exe") has the icon and version $version; the copyright line is the About box's"
  else
    fail "$(basename "$exe"): version '$version', copyright '$legal'; --version '$copyright'; About '$about'"
  fi
done
replayVersion=$(asUser wine "$replayExe" --version 2>&1)
status=$?
[ "$status" = 0 ] && [ "$replayVersion" = "$("$replayLinux" --version)" ] &&
  pass "brenvale-replay.exe --version answers as on Linux" || fail "brenvale-replay.exe --version: status $status, $replayVersion"
unzip -Z1 "$windows/brenvale-windows.zip" | sort > "$work/zip.list"
printf 'KEYS.txt\nLICENSE.txt\nbrenvale-replay.exe\nbrenvale.exe\n' > "$work/zip.expected"
# KEYS.txt: the README's paragraphs with their lines together, one blank line between paragraphs.
unzip -p "$windows/brenvale-windows.zip" KEYS.txt | tr -d '\r' > "$work/KEYS.txt"
if cmp -s "$work/zip.list" "$work/zip.expected" && [ "$(tail -n 4 "$work/KEYS.txt" | grep -c -x '')" = 0 ]; then
  pass "the zip holds both programs, the keys and the licence; its last paragraph's lines stay together"
else
  fail "the zip holds $(tr '\n' ' ' < "$work/zip.list"); KEYS.txt ends: $(tail -n 4 "$work/KEYS.txt")"
fi

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
