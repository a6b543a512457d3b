# xsession.sh: what the desktop tests share, sourced by them: waiting for a condition, a private
# Xvfb, finding and focusing the program's window, pointing into its client area, ending the
# program with its menu's "&quit", and stopping both when the test ends. Expects $work and fail();
# the caller keeps the program's process id in $programPid and its window in $window.

xvfbPid=""
programPid=""
cleanup() {
  [ -n "$programPid" ] && kill "$programPid" 2>/dev/null || true
  [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# Waits until the command succeeds, for at most thirty seconds: a sanitizer build of the toolkit
# on a busy two-core machine can take more than ten to show its first window.
waitFor() {
  i=0
  until "$@" > /dev/null 2>&1; do
    i=$((i + 1)); [ $i -gt 300 ] && return 1
    sleep 0.1
  done
}

# Whether the private X server still runs and takes a client.
xvfbAnswers() { kill -0 "$xvfbPid" 2>/dev/null && xdotool getdisplaygeometry > /dev/null 2>&1; }

# Starts a private X server and points DISPLAY at it ($xvfbPid); the toolkit's scaling and
# platform choices of the caller's desktop are dropped, and in a sanitizer build the leaks of the
# system libraries behind the toolkit are not the program's. The server does not reset when its
# last client leaves: while it resets it refuses connections, and a client of another test's
# server that ended, still holding this display's number, would leave at any time. The program
# starts only once the server takes a client; one that does not is started again, twice at most.
startXvfb() {
  xvfbAttempt=1
  while :; do
    rm -f "$work/display"
    Xvfb -displayfd 5 -noreset -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
    xvfbPid=$!
    waitFor test -s "$work/display" || fail "Xvfb did not start"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    waitFor xvfbAnswers && break
    kill "$xvfbPid" 2>/dev/null || true
    [ "$xvfbAttempt" -ge 3 ] && fail "Xvfb gave the display $DISPLAY, which takes no client (see $work/xvfb.log)"
    xvfbAttempt=$((xvfbAttempt + 1))
  done
  unset QT_QPA_PLATFORM QT_SCALE_FACTOR WAYLAND_DISPLAY
  LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export LSAN_OPTIONS
}

# The first visible window whose name matches a pattern; fails when there is none.
visibleWindow() { w=$(xdotool search --onlyvisible --name "$1" | head -n 1); [ -n "$w" ] && echo "$w"; }

# Waits for the program's main window and keeps it in $window. When none comes, the failure says
# whether the program still runs and what it printed to $work/brenvale.log, since the test's
# folder is gone afterwards.
waitForMainWindow() {
  window=""
  waitFor visibleWindow "^'Brenvale' tool" && window=$(visibleWindow "^'Brenvale' tool")
  [ -n "$window" ] && return 0
  state="has ended"
  kill -0 "$programPid" 2>/dev/null && state="still runs"
  fail "the window did not open (the program $state; it printed: $(tail -n 5 "$work/brenvale.log" 2>/dev/null))"
}
hasFocus() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

# Gives the program's window ($window) the keyboard.
focusMain() {
  xdotool windowfocus --sync "$window"
  waitFor hasFocus "$window" || fail "the window does not take the focus"
}

# Moves the pointer to x y of the client area, below the menu bar ($barHeight high).
client() { xdotool mousemove --window "$window" "$1" $(($2 + barHeight)); }

# The menu's "&quit" ends the program with exit value 0.
quitProgram() {
  xdotool key alt+f q
  i=0
  while kill -0 "$programPid" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "the program did not end after \"&quit\""
    sleep 0.1
  done
  status=0
  wait "$programPid" || status=$?
  programPid=""
  [ "$status" -eq 0 ] || fail "the program ended with $status"
}
