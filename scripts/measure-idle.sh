#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the editor and the X server cost while the editor's window is active:
#   idle     nothing changing
#   placing  a chip placed on a new cell every 100 ms (xdotool clicks)
# and, with idle_reference given, what three designs that redraw on a 10 ms
# timer would cost idle. For each: CPU time of the program (all threads) and of the X
# server, and how often the program's main thread woke up (its voluntary and
# involuntary context switches, from /proc/PID/task/PID/status).
# Runs on a private X server with a window manager and builds nothing. The
# map is read back from the screen to prove that placements show: before
# and after the idle period, and the cells placed while measuring.
# Usage: scripts/measure-idle.sh path/to/varnhlot3 [path/to/idle_reference] [seconds]
set -euo pipefail
binary=$1
reference=${2:-}
seconds=${3:-20}
hz=$(getconf CLK_TCK)

exec 3< <(Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>&1 >/dev/null 2>&1 & echo $!; wait)
read -r xpid <&3
read -r disp <&3
export DISPLAY=:$disp
cleanup() { kill "${clicker:-}" "${epid:-}" "${wpid:-}" "$xpid" 2>/dev/null || true; }
trap cleanup EXIT
openbox >/dev/null 2>&1 & wpid=$!
sleep 1

cpuTicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }                          # utime+stime, all threads
cpuNs() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {printf "%.0f", s}'; } # ns on a CPU, all threads
wakeups() { awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$1/task/$1/status"; } # main thread
activeIs() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# Reads the CPU time of process $1 and of the X server over $seconds and
# prints it under the heading $2.
measure() {
    local pid=$1 e0 x0 en0 xn0 s0 t0 e1 x1 en1 xn1 s1 t1
    e0=$(cpuTicks "$pid"); x0=$(cpuTicks "$xpid"); en0=$(cpuNs "$pid"); xn0=$(cpuNs "$xpid"); s0=$(wakeups "$pid")
    t0=$(date +%s%N)
    sleep "$seconds"
    t1=$(date +%s%N)
    e1=$(cpuTicks "$pid"); x1=$(cpuTicks "$xpid"); en1=$(cpuNs "$pid"); xn1=$(cpuNs "$xpid"); s1=$(wakeups "$pid")
    awk -v hz="$hz" -v t="$((t1 - t0))" -v e="$((e1 - e0))" -v x="$((x1 - x0))" \
        -v en="$((en1 - en0))" -v xn="$((xn1 - xn0))" -v w="$((s1 - s0))" -v what="$2" 'BEGIN {
        s = t / 1e9
        printf "%s, %.2f s:\n", what, s
        printf "  program  utime+stime %4d ticks = %6.2f %% of one core   (schedstat %8.1f ms = %6.3f %%)\n", e, 100 * e / hz / s, en / 1e6, 100 * en / 1e9 / s
        printf "  X server utime+stime %4d ticks = %6.2f %% of one core   (schedstat %8.1f ms = %6.3f %%)\n", x, 100 * x / hz / s, xn / 1e6, 100 * xn / 1e9 / s
        printf "  main thread woke %d times = %.2f a second\n", w, w / s
    }'
}

"$binary" >/dev/null 2>&1 & epid=$!
win=$(timeout 30 xdotool search --sync --all --pid "$epid" --name "Varnholt" | head -n 1 || true)
[ -n "$win" ] || { echo "FAIL: the editor showed no window" >&2; exit 1; }
xdotool windowactivate --sync "$win"
sleep 0.5
menu=$(( $(xwininfo -id "$win" | awk '/Height:/ {print $2}') - 460 ))

mapHash() { import -window "$win" -crop "440x440+0+$menu" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
cellHash() { import -window "$win" -crop "20x20+$(($1 * 20))+$((menu + $2 * 20))" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
pickChip() { # the palette picture of chip $1 (0-9)
    local k=$1
    xdotool mousemove --window "$win" $((441 + 1 + 24 + 32 * (k % 5) + 10)) $((menu + 1 + 24 + 40 * (k / 5) + 10)) click 1
}
clickCell() { xdotool mousemove --window "$win" $(($1 * 20 + 10)) $((menu + $2 * 20 + 10)) click 1; }
# A map that changes after a click proves that placements reach the screen.
# Waits up to 3 s.
expectTick() {
    local before=$1 i
    for i in $(seq 30); do
        [ "$(mapHash)" != "$before" ] && return 0
        sleep 0.1
    done
    echo "FAIL: $2: the map did not change after a click" >&2
    exit 1
}

activeIs "$win" || { echo "FAIL: the editor's window is not the active one" >&2; exit 1; }
pickChip 9
before=$(mapHash); clickCell 5 5; expectTick "$before" "before measuring"
# Off the map, as a hand moves on: a cell under the pointer shows its tool
# tip for a while. Then the click's own events and the repaint settle.
xdotool mousemove 1200 1000
sleep 1
measure "$epid" "editor, window active, nothing changing"
activeIs "$win" || { echo "FAIL: the editor's window lost the focus while measuring" >&2; exit 1; }
before=$(mapHash); clickCell 6 5; expectTick "$before" "after measuring"
echo "  (checked: a click on the map showed on screen before and after measuring)"

# Placing: one xdotool run clicks the inner cells one after another (ice,
# which chip 9 changes), 100 ms apart, for as long as the measuring lasts.
placed=$((seconds * 10))
chain=()
for ((i = 0; i < placed; i++)); do
    c=$((1 + i % 20)); r=$((1 + (i / 20) % 20))
    chain+=(mousemove --window "$win" $((c * 20 + 10)) $((menu + r * 20 + 10)) click 1 sleep 0.1)
done
xdotool "${chain[@]}" & clicker=$!
measure "$epid" "editor, window active, a chip placed every 100 ms"
wait "$clicker"; clicker=""
# Off the map before the cells are read: the last cell's tool tip would
# cover the cells below it.
xdotool mousemove 1200 1000
sleep 0.2
chip9=$(cellHash 5 5)
for i in 0 $((placed / 2)) $((placed - 1)); do
    c=$((1 + i % 20)); r=$((1 + (i / 20) % 20))
    [ "$(cellHash "$c" "$r")" = "$chip9" ] || { echo "FAIL: placement $i (cell $c, $r) is not on screen" >&2; exit 1; }
done
echo "  (placements checked: the first, middle and last cell clicked show the chip)"
kill "$epid"; wait "$epid" 2>/dev/null || true

if [ -n "$reference" ]; then
    for mode in timer redraw poll; do
        "$reference" "$mode" >/dev/null 2>&1 & epid=$!
        win=$(timeout 30 xdotool search --sync --all --pid "$epid" --name "Idle reference" | head -n 1 || true)
        [ -n "$win" ] || { echo "FAIL: idle_reference $mode showed no window" >&2; exit 1; }
        xdotool windowactivate --sync "$win"
        sleep 1.5
        case $mode in
            timer) what="reference: an empty 10 ms timer" ;;
            redraw) what="reference: redraw and repaint every 10 ms, unchanged frames too" ;;
            poll) what="reference: redraw and repaint whenever idle (polling)" ;;
        esac
        measure "$epid" "$what"
        kill "$epid"; wait "$epid" 2>/dev/null || true
    done
fi
