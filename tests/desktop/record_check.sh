#!/bin/sh
# record_check.sh: a session of the real brenvale under a private Xvfb, driven with xdotool
# (clicks, a horizon drag, keys, a menu pick, a resize, undo and redo) and recorded with --record, then played
# back headless by brenvale-replay --frames: every picture the window showed at a checkpoint
# equals the replayed frame of the recording's line at that moment, the last one included. A
# second recording killed with SIGKILL part-way is a whole script that replays to what the window
# showed before the kill.
#
# Usage: record_check.sh BRENVALE REPLAY WORKDIR
set -eu

brenvale=$1
replay=$2
work=$3

rm -rf "$work"
mkdir -p "$work/desktop-c" "$work/shots"

fail() {
  echo "record: $*" >&2
  exit 1
}

. "$(dirname "$0")/xsession.sh"
startXvfb

# Starts the program recording into $1 and finds its window: $window, $barHeight.
start() {
  BRENVALE_DRIVE_C="$work/desktop-c" "$brenvale" --record "$1" > "$work/brenvale.log" 2>&1 &
  programPid=$!
  waitForMainWindow
  focusMain
  eval "$(xdotool getwindowgeometry --shell "$window")"
  barHeight=$((HEIGHT - 230))
}

# The client area as shown now, into $1.
grabClient() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window "$window" "$work/window.png" &&
    convert "$work/window.png" -crop "${WIDTH}x$((HEIGHT - barHeight))+0+$barHeight" +repage "$1"
}

# The screen and the recording have settled: two grabs a moment apart are the same picture and
# the recording grew no line in between. Writes the picture to shots/N.png and its line count
# to shots/N.line.
shots=0
checkpoint() {
  shots=$((shots + 1))
  i=0
  while :; do
    i=$((i + 1)); [ $i -gt 50 ] && fail "checkpoint $shots: the window does not settle"
    before=$(wc -l < "$recording")
    grabClient "$work/a.png"
    sleep 0.3
    grabClient "$work/b.png"
    after=$(wc -l < "$recording")
    [ "$before" = "$after" ] && [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)" = 0 ] && break
  done
  mv "$work/b.png" "$work/shots/$shots.png"
  echo "$after" > "$work/shots/$shots.line"
}

# The replayed frame that shows the script's state after line $1: the last frame of a line up to it.
frameAt() {
  tr '{' '\n' < "$2/frames.json" | sed -n 's/.*"file":"\([^"]*\)","line":\([0-9]*\).*/\2 \1/p' |
    awk -v n="$1" '$1 <= n { f = $2 } END { print f }'
}

# Every checkpoint of $1 (a recording) equals the frame replayed at its line; the frames go to $2.
compareShots() {
  "$replay" --drive-c "$work/replay-c-$(basename "$2")" --frames "$2" "$1" > "$work/replay.jsonl" ||
    fail "brenvale-replay of $1 failed (see $work/replay.jsonl)"
  k=1
  while [ $k -le $shots ]; do
    line=$(cat "$work/shots/$k.line")
    frame=$(frameAt "$line" "$2")
    [ -n "$frame" ] || fail "no frame for line $line of $1"
    differing=$(compare -metric AE "$work/shots/$k.png" "$2/$frame" null: 2>&1 || true)
    [ "$differing" = 0 ] ||
      fail "checkpoint $k (line $line) differs from $2/$frame: $differing pixels"
    k=$((k + 1))
  done
}

# ---- A whole session ----------------------------------------------------------------------------

recording="$work/session.replay"
start "$recording"
checkpoint                                   # the first frame
client 100 160; xdotool click 1
checkpoint
client 200 55; xdotool mousedown 1; client 200 80; client 200 110; xdotool mouseup 1
checkpoint                                   # the horizon dragged down, the set with it
xdotool key F3; client 300 170; xdotool click 1
xdotool key Up Up h
checkpoint
xdotool key alt+o o s                        # a menu pick: random tall floors off
client 60 150; xdotool click 1; xdotool key c
checkpoint
xdotool windowsize "$window" 560 $((330 + barHeight))
checkpoint                                   # the window resized
client 400 250; xdotool click 3; client 420 240; xdotool click 1
checkpoint
xdotool key ctrl+z ctrl+z                    # the set and the zoom undone
checkpoint
xdotool key ctrl+shift+z                     # the zoom redone
checkpoint

quitProgram

# Ctrl+Z's character 26 (Ctrl+Shift+Z's 25) rides on the key press where the toolkit gives both at
# once, or follows as its own line where the window gets it as its own message (Windows).
for what in "^time " "^client 460 230$" "^press 100 160$" "^move 200 110$" "^keydown 0x72 0$" \
  "^keydown 0x12 0 sys$" "^menu 321$" "^size 560 330$" "^rpress 400 250$" "^keydown 0x11 0$" \
  "^(keydown 0x5a 26|char 26)$" "^(keydown 0x5a 25|char 25)$" "^menu 105$"; do
  grep -E -q "$what" "$recording" || fail "no line $what in the recording"
done
compareShots "$recording" "$work/frames"
# The final frame is the window's last picture: the frames after the quit show nothing new.
last=$(frameAt 999999 "$work/frames")
[ "$(compare -metric AE "$work/shots/$shots.png" "$work/frames/$last" null: 2>&1 || true)" = 0 ] ||
  fail "the last frame differs from the window's last picture"
echo "record: $shots checkpoints of the session equal the replayed frames"

# ---- A recording killed part-way ---------------------------------------------------------------

shots=0
recording="$work/killed.replay"
start "$recording"
client 150 150; xdotool click 1
client 200 55; xdotool mousedown 1; client 200 100
checkpoint                                   # in the middle of the horizon drag
kill -KILL "$programPid"
wait "$programPid" 2>/dev/null || true
programPid=""
[ "$(tail -c 1 "$recording" | od -An -c | tr -d ' ')" = '\n' ] || fail "the killed recording ends in a part of a line"
compareShots "$recording" "$work/killed-frames"
echo "record: a recording killed with SIGKILL replays to the window's last picture"
