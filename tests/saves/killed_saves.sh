#!/bin/sh
# killed_saves.sh: brenvale-replay saves the settings file in a loop, two contents in turn, and
# is killed (SIGKILL) at a random moment; then the program starts once. After the start the drive
# holds the settings file alone, whole, with the old or the new content.
# usage: killed_saves.sh REPLAY WORKDIR [KILLS] [SEED]
set -eu
replay=$1
work=$2
kills=${3:-60}
seed=${4:-$(date +%s)}

rm -rf "$work"
mkdir -p "$work"
# The two contents: one and two sets per click.
for content in 304 305; do
    mkdir -p "$work/made$content"
    printf 'menu %s\nmenu 201\n' "$content" >"$work/make$content.replay"
    "$replay" --drive-c "$work/made$content" "$work/make$content.replay" >/dev/null
done
awk 'BEGIN { for (k = 0; k < 5000; k++) print "menu 305\nmenu 201\nmenu 304\nmenu 201" }' >"$work/loop.replay"
: >"$work/start.replay"
# The moments of the kills, in seconds after the loop started.
awk -v seed="$seed" -v n="$kills" 'BEGIN { srand(seed); for (k = 0; k < n; k++) printf "%.3f\n", 0.01 + rand() * 0.2 }' \
    >"$work/moments"

echo "seed $seed"
failed=0
strays=0
stayed=0
k=0
while read -r moment; do
    k=$((k + 1))
    rm -rf "$work/drive"
    mkdir "$work/drive"
    cp "$work/made304/brenvale.dat" "$work/drive/"
    "$replay" --drive-c "$work/drive" "$work/loop.replay" >/dev/null 2>&1 &
    pid=$!
    sleep "$moment"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ "$(ls -A "$work/drive")" = "brenvale.dat" ] || strays=$((strays + 1))
    "$replay" --drive-c "$work/drive" "$work/start.replay" >/dev/null
    left=$(ls -A "$work/drive")
    if [ "$left" != "brenvale.dat" ]; then
        echo "kill $k after ${moment}s: the start left" $left
        stayed=$((stayed + 1))
        failed=1
    elif ! cmp -s "$work/drive/brenvale.dat" "$work/made304/brenvale.dat" &&
        ! cmp -s "$work/drive/brenvale.dat" "$work/made305/brenvale.dat"; then
        echo "kill $k after ${moment}s: the settings file is neither the old nor the new one"
        failed=1
    fi
done <"$work/moments"
echo "kills: $k, kills that left a temporary file: $strays, still there after the start: $stayed"
[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
