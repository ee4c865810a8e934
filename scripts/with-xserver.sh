#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private X server: Xvfb on a free display, openbox on it
# (without a window manager a Qt window never becomes active, so its idle
# timer never ticks) and a private session D-Bus, on which the accessibility
# bus starts on demand. Needs no DISPLAY and ignores the one it has. Whatever
# it started is stopped when the command ends, however it ends.
#   scripts/with-xserver.sh command [args...]
# The script's exit status is the command's.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 command [args...]" >&2
    exit 2
fi
for tool in Xvfb openbox xprop dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is not installed (see scripts/packages.txt)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/with-xserver.XXXXXX")
xpid="" wmpid="" buspid="" watchpid="" cmdpid=""

cleanup() {
    local pid
    # The watcher first, so that it does not race this in stopping the rest.
    for pid in "$watchpid" "$cmdpid" "$buspid" "$wmpid" "$xpid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    for pid in "$watchpid" "$cmdpid" "$buspid" "$wmpid" "$xpid"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds.
poll() {
    local deadline=$(($(date +%s%N) + $1 * 1000000000))
    shift
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

show_log() {
    echo "$0: $1; its log:" >&2
    cat "$2" >&2 || true
}

# -displayfd lets the server pick a free display number itself and write it
# once it accepts connections: no race with other servers started at the
# same time, and no waiting on a socket to appear.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/displayfd" </dev/null >"$work/xvfb.log" 2>&1 &
xpid=$!
display=""
if ! read -r -t 20 display <"$work/displayfd" || [ -z "$display" ]; then
    show_log "Xvfb did not start" "$work/xvfb.log"
    exit 2
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

# A private runtime directory: the accessibility bus puts its socket there,
# and nothing is shared with a desktop session the caller may have.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

openbox --sm-disable </dev/null >"$work/openbox.log" 2>&1 &
wmpid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
if ! poll 20 wm_ready; then
    show_log "openbox did not start" "$work/openbox.log"
    exit 2
fi

# A private session bus, started here rather than by dbus-run-session so that
# this script is its parent and reaps it.
mkfifo "$work/busaddress"
dbus-daemon --session --nofork --nopidfile --print-address=3 \
    3>"$work/busaddress" </dev/null >"$work/dbus.log" 2>&1 &
buspid=$!
address=""
if ! read -r -t 20 address <"$work/busaddress" || [ -z "$address" ]; then
    show_log "the session bus did not start" "$work/dbus.log"
    exit 2
fi
export DBUS_SESSION_BUS_ADDRESS="$address"

# If this script is killed outright (a test driver's timeout may send
# SIGKILL), its traps never run. This watcher then sees the end of a pipe
# that only this script holds open, stops the servers and removes the work
# folder; the programs on the servers end with their connections.
mkfifo "$work/alive"
(
    trap - EXIT HUP INT TERM
    read -r _ <"$work/alive" || true
    kill "$buspid" "$wmpid" "$xpid" 2>/dev/null
    rm -rf "$work"
) </dev/null >/dev/null 2>&1 &
watchpid=$!
exec 9>"$work/alive"

"$@" <&0 9>&- &
cmdpid=$!
status=0
wait "$cmdpid" || status=$?
cmdpid=""
exit "$status"
