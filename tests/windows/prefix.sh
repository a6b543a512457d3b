# prefix.sh: what the Wine suite (run.sh) and its figures (bench/windows.sh) share, sourced with
# the Windows and the native build folders as $1 and $2: the programs' paths, a Wine prefix of
# its own made in a temporary folder ($work), a private Xvfb, and asUser, which runs a command as
# the user Wine runs as. Expects fail(); removes everything when the caller ends.
windows=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
replayExe="$windows/bin/brenvale-replay.exe"
programExe="$windows/bin/brenvale.exe"
replayLinux="$native/bin/brenvale-replay"
for f in "$replayExe" "$programExe" "$replayLinux"; do
  [ -f "$f" ] || { echo "$(basename "$0"): $f is missing" >&2; exit 2; }
done

work=$(mktemp -d)
chmod 755 "$work"
mkdir -p "$work/user"
user=""
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$work/user"
  user="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
asUser() { $user env HOME="$work/user" "$@"; }

# The desktop tests' helpers: waitFor, startXvfb and the clean-up of the X server and program.
. tests/desktop/xsession.sh
stopAll() {
  cleanup
  asUser wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap stopAll EXIT INT TERM

startXvfb
WINEPREFIX="$work/user/prefix"
WINEDEBUG=-all
# No Mono or Gecko: the programs need neither, and their installers would ask.
WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
start=$(date +%s.%N)
asUser wineboot -i > "$work/wineboot.log" 2>&1 && asUser wineserver -w

# Seconds since a `date +%s.%N`; a path as Wine's Z: drive names it; whether a process has ended.
seconds() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }
windowsPath() { printf 'Z:%s' "$1" | tr / '\\'; }
ended() { ! kill -0 "$1" 2>/dev/null; }
