#!/bin/sh
# SPDX-License-Identifier: MIT
# The editor's display check must never stand in the way of a display that
# works: with a Wayland display that is gone beside a working X11 one, Qt
# falls back to X11, and so must the check; X11 asked for by name starts
# too. Run on a private X server (scripts/with-xserver.sh), whose DISPLAY
# it is given.
#   display_fallback_test.sh PATH/TO/varnhlot3
set -u
bin=$1
. "$(dirname "$0")/scratch.sh"

starts() { # case name, then VAR=value settings
    name=$1
    shift
    env "$@" XDG_RUNTIME_DIR="$work" "$bin" >"$work/out" 2>"$work/err" </dev/null &
    pid=$!
    # Waits for the window itself, whatever the time it takes to come (a
    # sanitized build on a loaded machine takes its time).
    if timeout 90 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1; then
        echo "ok ($name): the window is up"
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    elif kill "$pid" 2>/dev/null; then
        wait "$pid" 2>/dev/null
        fail "($name): no window in 90 s, though the editor was still running"
        sed 's/^/  stderr: /' "$work/err"
    else
        wait "$pid" 2>/dev/null
        fail "($name): the editor ended with status $? and no window"
        sed 's/^/  stderr: /' "$work/err"
    fi
}

[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run under scripts/with-xserver.sh"; exit 1; }
starts "a Wayland display that is gone beside X11" WAYLAND_DISPLAY=gone-0
starts "X11 asked for by name" -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
finish
