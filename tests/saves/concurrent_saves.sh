#!/bin/sh
# concurrent_saves.sh: several brenvale-replay processes save and load the settings file on one
# drive folder at once, as two copies of the program may. Every save must land (no file-error
# box), every load must find a whole file, and no temporary file may stay behind.
# usage: concurrent_saves.sh REPLAY WORKDIR [PROCESSES] [SAVES]
set -eu
replay=$1
work=$2
processes=${3:-4}
saves=${4:-1000}

rm -rf "$work"
mkdir -p "$work/drive"
# Each copy saves its own repetition count, then saves and loads in turn: what a load finds is
# some copy's whole file, which the next save writes again.
i=0
while [ "$i" -lt "$processes" ]; do
    awk -v first=$((304 + i % 9)) -v n="$saves" \
        'BEGIN { print "menu " first; for (k = 0; k < n; k++) print "menu 201\nmenu 200" }' \
        >"$work/copy$i.replay"
    i=$((i + 1))
done

pids=""
i=0
while [ "$i" -lt "$processes" ]; do
    "$replay" --drive-c "$work/drive" --time 1000000 "$work/copy$i.replay" >"$work/copy$i.out" 2>&1 &
    pids="$pids $!"
    i=$((i + 1))
done
failed=0
for pid in $pids; do
    wait "$pid" || failed=1
done

attempted=$((processes * saves))
landed=$(cat "$work"/copy*.out | grep -c '"title":"Save Info"' || true)
loaded=$(cat "$work"/copy*.out | grep -c '"title":"Load Info"' || true)
echo "saves attempted: $attempted, landed: $landed; loads: $attempted, whole: $loaded"
if [ "$failed" -ne 0 ]; then
    echo "a copy ended with a failure status"
fi
others=$(cat "$work"/copy*.out | grep '"event":"box"' | grep -v '"title":"Save Info"' | grep -v '"title":"Load Info"' || true)
if [ -n "$others" ]; then
    echo "boxes other than the save and load notices:"
    echo "$others" | sort | uniq -c | head -5
    failed=1
fi
[ "$landed" -eq "$attempted" ] && [ "$loaded" -eq "$attempted" ] || failed=1
left=$(ls -A "$work/drive")
if [ "$left" != "brenvale.dat" ]; then
    echo "the drive holds more than the settings file:"
    echo "$left" | head -5
    failed=1
fi
[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
