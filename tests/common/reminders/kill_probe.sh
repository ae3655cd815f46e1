#!/bin/bash
# Kills each of the four reminder operations (a meeting save, a restore, an emptying, a
# diskette import) at random moments, then runs the start's agreement, and counts how
# often rows and jobs agree afterwards. Needs atd; the jobs it makes are removed.
#   tests/common/reminders/kill_probe.sh [probe] [kills per operation] [reminders]
set -u
probe=${1:-build/tests/reminders-probe}
kills=${2:-30}
reminders=${3:-40}
pgrep -x atd >/dev/null || atd

fresh() {
    scratch=$(mktemp -d)
    export VAZAROZ_HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config VAZAROZ_MEETING_PROGRAM=/bin/true
    mkdir -p "$VAZAROZ_HOME" "$XDG_CONFIG_HOME"
    "$probe" setup "$reminders" || { echo "setup failed" >&2; exit 2; }
}
gone() {
    "$probe" clean
    rm -rf "$scratch"
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

for op in ${OPERATIONS:-save restore empty import}; do
    # How long the operation runs when nothing cuts it off: the kills fall within it.
    fresh
    start=$(now_ms)
    "$probe" "$op" >/dev/null 2>&1
    span=$(( $(now_ms) - start + 1 ))
    gone
    cut=0 agreeing=0
    for _ in $(seq "$kills"); do
        fresh
        delay=$(shuf -i 0-"$span" -n 1)
        "$probe" "$op" >/dev/null 2>&1 &
        pid=$!
        sleep "$(printf '0.%03d' "$delay")" 2>/dev/null || sleep "$(awk "BEGIN{print $delay/1000}")"
        if kill -9 "$pid" 2>/dev/null; then
            cut=$((cut + 1))
        fi
        wait "$pid" 2>/dev/null
        # An at or atrm the kill left behind ends by itself.
        for _ in $(seq 200); do pgrep -x "at|atrm" >/dev/null || break; sleep 0.05; done
        agreed=$("$probe" agree 2>&1)
        if verdict=$("$probe" check 2>&1); then
            agreeing=$((agreeing + 1))
        else
            sleep 1
            again=$("$probe" check 2>&1)
            echo "$op killed after ${delay} ms: $agreed; $verdict; a second look: $again" | tr '\n' ' ' >&2
            echo >&2
        fi
        gone
    done
    echo "$op: $reminders reminders, run ${span} ms; $kills kills, $cut before its end; in agreement after the start: $agreeing of $kills"
done
