#!/bin/sh
# run_session.sh: one end-to-end session of the desktop program. The session's actions are run
# twice: by brenvale-replay, headless, which writes the expected pictures, and on the real
# brenvale under a private Xvfb, driven with xdotool as a user would (the window focused first, as
# a window manager would). At every snapshot the client area on the screen must equal the
# replay's picture pixel for pixel.
#
# Usage: run_session.sh BRENVALE REPLAY SESSION WORKDIR
#
# Session lines (# starts a comment):
#   click X Y | rclick X Y        left / right click at client point (X, Y), after moving there
#   drag X Y1 Y2                  left press at (X, Y1), move to (X, Y2), release there
#   move X Y                      mouse move
#   key NAME                      a key as brenvale-replay names it (F1, TAB, UP, c, -, + ...)
#   keymenu ID KEYS...            menu item ID chosen with the keyboard: xdotool key names
#   mousemenu ID TITLE ITEM...    menu item ID chosen with the mouse: the TITLE-th title on the
#                                 bar, then the ITEM-th item of each popup that opens (1-based)
#   box TITLE                     a message box with that title is open: Enter closes it
#   snapshot                      the client area must equal the replay's picture
#   differ A B                    the replay's snapshots A and B differ (the session shows something)
#   file NAME                     the settings file NAME exists under drive C:, the same as the replay's
set -eu

brenvale=$1
replay=$2
session=$3
work=$4
clientWidth=460
clientHeight=230
title="'Brenvale' tool -  press key <F1> for Help"

rm -rf "$work"
mkdir -p "$work/replay-c" "$work/desktop-c" "$work/replay"

fail() {
  echo "$(basename "$session"): $*" >&2
  exit 1
}
. "$(dirname "$0")/xsession.sh"

# Session lines without comments, one action per line.
actions() {
  sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^[[:space:]]*$/d' "$session"
}

# ---- The replay: the same actions, headless ----------------------------------------------------

n=0
actions | while read -r verb a b c rest; do
  case $verb in
    click|rclick) echo "move $a $b"; echo "$verb $a $b" ;;
    move) echo "move $a $b" ;;
    drag) echo "move $a $b"; echo "press $a $b"; echo "move $a $c"; echo "release $a $c" ;;
    key) echo "key $a" ;;
    keymenu|mousemenu) echo "menu $a" ;;
    snapshot) n=$((n + 1)); echo "snapshot shot$n.png" ;;
    box|differ|file) ;;
    *) echo "unknown action: $verb" >&2; exit 2 ;;
  esac
done > "$work/session.replay"
"$replay" --drive-c "$work/replay-c" --time 1000000 --out "$work/replay" "$work/session.replay" \
  > "$work/replay.jsonl" || fail "brenvale-replay failed (see $work/replay.jsonl)"

# ---- The desktop: a private X server and the real program --------------------------------------

startXvfb

BRENVALE_DRIVE_C="$work/desktop-c" "$brenvale" > "$work/brenvale.log" 2>&1 &
programPid=$!

waitForMainWindow
[ "$(xdotool getwindowname "$window")" = "$title" ] || fail "the title is \"$(xdotool getwindowname "$window")\""

focusMain

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq "$clientWidth" ] || fail "the window is $WIDTH pixels wide, not $clientWidth"
barHeight=$((HEIGHT - clientHeight))
[ "$barHeight" -gt 0 ] || fail "no room for the menu bar above the client area"

# The gray levels of an image as lines "x y level".
levels() {
  convert "$1" -colorspace Gray -depth 8 txt:- | awk -F'[,:() ]+' 'NR > 1 { print $1, $2, $3 }'
}

# Centres of the runs of dark pixels along one axis (x: columns, y: rows) inside a border of
# two pixels; runs closer than GAP merge, runs thinner than MIN are lines, not text.
darkRuns() {
  levels "$1" | awk -v axis="$2" -v gap="$3" -v min="$4" '
    { if ($1 > maxx) maxx = $1; if ($2 > maxy) maxy = $2; x[NR] = $1; y[NR] = $2; v[NR] = $3 }
    END {
      for (i = 1; i <= NR; i++) {
        if (x[i] < 2 || y[i] < 2 || x[i] > maxx - 2 || y[i] > maxy - 2 || v[i] >= 160) continue
        ink[axis == "x" ? x[i] : y[i]] = 1
      }
      last = axis == "x" ? maxx : maxy
      start = -1
      for (p = 0; p <= last + gap + 1; p++) {
        if (p in ink) { if (start < 0) start = p; end = p; continue }
        if (start >= 0 && p - end > gap) {
          if (end - start + 1 >= min) print int((start + end) / 2)
          start = -1
        }
      }
    }'
}

# The titles on the menu bar, found in a picture of the bar taken before any menu is open.
import -window "$window" "$work/window.png"
convert "$work/window.png" -crop "${WIDTH}x${barHeight}+0+0" +repage "$work/bar.png"
titles=$(darkRuns "$work/bar.png" x 6 3 | tr '\n' ' ')

# Visible popups of the program (menus), apart from the ones given: windows whose type is a menu,
# or with DESKTOP_POPUPS=override the override-redirect ones (Wine types its menus as dialogs,
# like its message boxes, but only menus bypass the window manager).
popupRule=${DESKTOP_POPUPS:-type}
newPopup() {
  for w in $(xdotool search --onlyvisible --classname brenvale); do
    [ "$w" = "$window" ] && continue
    case " $* " in *" $w "*) continue ;; esac
    if [ "$popupRule" = override ]; then
      xwininfo -id "$w" | grep -q "Override Redirect State: yes" && { echo "$w"; return 0; }
    else
      xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q MENU && { echo "$w"; return 0; }
    fi
  done
  return 1
}

nth() { shift "$1"; echo "$1"; }
noPopup() { ! newPopup > /dev/null; }
widthOf() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }

chooseWithMouse() {
  titleX=$(nth "$1" $titles)
  shift
  xdotool mousemove --window "$window" "$titleX" $((barHeight / 2)) click 1
  open=""
  for item in "$@"; do
    waitFor newPopup $open || fail "no menu opened"
    popup=$(newPopup $open)
    import -window "$popup" "$work/popup.png"
    y=$(darkRuns "$work/popup.png" y 2 5 | sed -n "${item}p")
    [ -n "$y" ] || fail "the menu has no item $item"
    xdotool mousemove --window "$popup" $(($(widthOf "$popup") / 2)) "$y" click 1
    open="$open $popup"
  done
  waitFor noPopup || fail "a menu stayed open"
}

xdoKey() {
  case $1 in
    TAB) echo Tab ;; LEFT) echo Left ;; RIGHT) echo Right ;; UP) echo Up ;; DOWN) echo Down ;;
    BACK) echo BackSpace ;; RETURN) echo Return ;; ESCAPE) echo Escape ;; DELETE) echo Delete ;;
    SPACE) echo space ;; +) echo KP_Add ;; -) echo minus ;; *) echo "$1" ;;
  esac
}

# A window title as an anchored pattern for xdotool search.
titlePattern() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$()+?{}|]/\\&/g')"; }
boxGone() { [ -z "$(xdotool search --onlyvisible --name "$1")" ]; }

# The client area on the screen equals the expected picture.
clientShows() {
  import -window "$window" "$work/window.png" &&
    convert "$work/window.png" -crop "${clientWidth}x${clientHeight}+0+$barHeight" +repage "$2" &&
    [ "$(compare -metric AE "$2" "$1" null: 2>&1)" = 0 ]
}

n=0
actions > "$work/actions"
while read -r verb a b c rest <&3; do
  case $verb in
    click) client "$a" "$b"; xdotool click 1 ;;
    rclick) client "$a" "$b"; xdotool click 3 ;;
    move) client "$a" "$b" ;;
    drag) client "$a" "$b"; xdotool mousedown 1; client "$a" "$c"; xdotool mouseup 1 ;;
    key) xdotool key "$(xdoKey "$a")" ;;
    keymenu) xdotool key $b $c $rest ;;
    mousemenu) chooseWithMouse $b $c $rest ;;
    box)
      boxTitle="$a${b:+ $b}${c:+ $c}${rest:+ $rest}"
      pattern=$(titlePattern "$boxTitle")
      waitFor visibleWindow "$pattern" || fail "no message box \"$boxTitle\""
      xdotool windowfocus --sync "$(visibleWindow "$pattern")"
      xdotool key Return
      waitFor boxGone "$pattern" || fail "Enter did not close \"$boxTitle\""
      focusMain ;;
    snapshot)
      n=$((n + 1))
      expected="$work/replay/shot$n.png"
      actual="$work/desktop-shot$n.png"
      if ! waitFor clientShows "$expected" "$actual"; then
        compare "$actual" "$expected" "$work/diff$n.png" 2>/dev/null || true
        fail "snapshot $n differs from the replay's: $(compare -metric AE "$actual" "$expected" null: 2>&1) pixels (see $work)"
      fi ;;
    differ)
      [ "$(compare -metric AE "$work/replay/shot$a.png" "$work/replay/shot$b.png" null: 2>&1)" != 0 ] ||
        fail "snapshots $a and $b are the same picture: the session shows nothing" ;;
    file)
      waitFor test -f "$work/desktop-c/$a" || fail "no file $a under drive C:"
      cmp -s "$work/desktop-c/$a" "$work/replay-c/$a" || fail "$a differs from the replay's" ;;
  esac
done 3< "$work/actions"

quitProgram
echo "$(basename "$session"): $n snapshots equal the replay's"
