#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long the editor takes from process start to its window being shown,
# and how much memory it holds then, against a bare Qt main window of the
# same size built the same way. Runs both in turn on a private X server with
# a window manager and follows the manager's client list on the root window
# (xprop -spy: woken by the property change, no polling). A window counts as
# shown when it joins the list and is viewable. Memory is VmRSS and VmHWM
# from /proc, read when the window is shown and again a second later, and
# RssAnon a second later: the program's private memory, without the pages of
# shared libraries and their data (Qt's, ICU's) that VmRSS also counts.
# Prints per-run figures and medians. Builds nothing.
# Usage: scripts/measure-startup.sh path/to/varnhlot3 path/to/bare_window [runs]
set -euo pipefail
editor=$1
baseline=$2
runs=${3:-10}

exec 3< <(Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>&1 >/dev/null 2>&1 & echo $!; wait)
read -r xpid <&3
read -r disp <&3
export DISPLAY=:$disp
trap 'cleanup' EXIT
openbox >/dev/null 2>&1 & wpid=$!
sleep 1

# One line each time the list changes.
coproc spy { exec stdbuf -oL xprop -root -spy _NET_CLIENT_LIST; }
spy_pid=$spy_PID
ids() { grep -o '0x[0-9a-fA-F]*' <<<"$1" | sort || true; }
read -r line <&"${spy[0]}"
shown=$(ids "$line")

kib() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }
cpuMs() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {printf "%.1f", s / 1e6}'; }
results=$(mktemp)
cleanup() {
    kill "${pid:-}" "${spy_pid:-}" "${wpid:-}" "$xpid" 2>/dev/null || true
    rm -f "$results"
}

# Starts $2 and, with $3 = count, appends "<name> <ms to shown> <CPU ms
# used by then> <VmRSS> <VmHWM> <VmRSS 1 s later> <VmHWM 1 s later> <RssAnon
# 1 s later>" to the
# results and prints it.
run() {
    local name=$1 program=$2 t0 t1 new list window cpu rss hwm rss1 hwm1 anon1 row
    t0=${EPOCHREALTIME/./}
    "$program" >/dev/null 2>&1 &
    pid=$!
    new=""
    while [ -z "$new" ]; do
        read -r -t 60 line <&"${spy[0]}" || { echo "FAIL: $name showed no window within a minute" >&2; exit 1; }
        t1=${EPOCHREALTIME/./}
        list=$(ids "$line")
        new=$(comm -13 <(echo "$shown") <(echo "$list"))
    done
    cpu=$(cpuMs "$pid"); rss=$(kib "$pid" VmRSS); hwm=$(kib "$pid" VmHWM)
    window=$(head -n 1 <<<"$new")
    xwininfo -id "$window" | grep -q 'Map State: IsViewable' || { echo "FAIL: $name: window $window listed but not viewable" >&2; exit 1; }
    [ "$(xprop -id "$window" _NET_WM_PID | grep -o '[0-9]*$')" = "$pid" ] || { echo "FAIL: $name: a window of another process appeared" >&2; exit 1; }
    sleep 1
    rss1=$(kib "$pid" VmRSS); hwm1=$(kib "$pid" VmHWM); anon1=$(kib "$pid" RssAnon)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    pid=""
    # Wait until the window manager has dropped the window again.
    while grep -q "$window" <<<"$list"; do
        read -r line <&"${spy[0]}"
        list=$(ids "$line")
    done
    shown=$list
    row="$name $(( (t1 - t0) / 1000 )).$(printf '%03d' $(( (t1 - t0) % 1000 ))) $cpu $rss $hwm $rss1 $hwm1 $anon1"
    if [ "${3:-}" = count ]; then
        echo "$row" >>"$results"
        printf '%-8s %10s %10s %10s %10s %14s %14s %14s\n' $row
    fi
}

# A first run of each, not counted, fills the file cache.
run editor "$editor"
run baseline "$baseline"
printf '%-8s %10s %10s %10s %10s %14s %14s %14s\n' run "shown ms" "CPU ms" "VmRSS KiB" "VmHWM KiB" "VmRSS +1s KiB" "VmHWM +1s KiB" "RssAnon +1s"
for i in $(seq "$runs"); do
    # Alternate which goes first, so that neither always follows the other.
    if (( i % 2 )); then
        run editor "$editor" count; run baseline "$baseline" count
    else
        run baseline "$baseline" count; run editor "$editor" count
    fi
done

python3 - "$results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
cols = ["shown ms", "CPU ms", "VmRSS KiB", "VmHWM KiB", "VmRSS +1s KiB", "VmHWM +1s KiB", "RssAnon +1s"]
med = {}
for name in ("editor", "baseline"):
    values = [list(map(float, r[1:])) for r in rows if r[0] == name]
    med[name] = [statistics.median(v[i] for v in values) for i in range(len(cols))]
print(f"\nmedians of {len(rows) // 2} runs each")
print(f"{'':10}" + "".join(f"{c:>15}" for c in cols))
for name in ("editor", "baseline"):
    print(f"{name:10}" + "".join(f"{v:15.1f}" for v in med[name]))
print(f"{'ratio':10}" + "".join(f"{e / b:15.2f}" for e, b in zip(med["editor"], med["baseline"])))
print("limits: shown time 1.3, resident memory 1.3 (CPU ms: CPU time used until shown, all threads)")
PY
