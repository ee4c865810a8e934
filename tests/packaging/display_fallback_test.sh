#!/bin/sh
# SPDX-License-Identifier: MIT
# The editor's display check must never stand in the way of a display that
# works: with a Wayland display that is gone beside a working X11 one, Qt
# falls back to X11, and so must the check; X11 asked for by name starts
# too. Nor may it pass a display that Qt cannot open: a screen that the
# server lacks; nor, by looking, take a server away from Qt: one that resets
# when its last client leaves. Run on a private X server
# (scripts/with-xserver.sh), whose DISPLAY it is given.
#   display_fallback_test.sh PATH/TO/varnhlot3
set -u
bin=$1
. "$(dirname "$0")/scratch.sh"

# shown PID SECONDS: whether a window of PID is on the screen within SECONDS.
shown() {
    deadline=$(($(date +%s) + $2))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        [ -n "$(xdotool search --onlyvisible --pid "$1" 2>/dev/null)" ] && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

starts() { # case name, then VAR=value settings
    name=$1
    shift
    env "$@" XDG_RUNTIME_DIR="$work" "$bin" >"$work/out" 2>"$work/err" </dev/null &
    pid=$!
    # Waits for the window itself, whatever the time it takes to come (a
    # sanitized build on a loaded machine takes its time). xdotool gives up
    # at once where a window it looks at goes away meanwhile (the editor of
    # the case before, still closing), so it is asked again until then.
    if shown "$pid" 90; then
        echo "ok ($name): the window is up"
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    elif kill "$pid" 2>/dev/null; then
        wait "$pid" 2>/dev/null
        fail "($name): no window in 90 s, though the editor was still running"
    else
        wait "$pid" 2>/dev/null
        fail "($name): the editor ended with status $? and no window"
    fi
    # Nor any line of Qt's about a platform that it tried first and failed.
    if [ -s "$work/err" ]; then
        fail "($name): standard error is not empty"
        sed 's/^/  stderr: /' "$work/err"
    fi
}

# refused CASE EXPECTED-LINE VAR=value...: one line and status 1, not Qt's
# lines and an abort.
refused() {
    name=$1 line=$2
    shift 2
    timeout 30 env "$@" XDG_RUNTIME_DIR="$work" "$bin" >"$work/out" 2>"$work/err" </dev/null
    rc=$?
    if [ "$rc" -eq 1 ] && [ "$(cat "$work/err")" = "$line" ]; then
        echo "ok ($name): $line"
    else
        fail "($name): exit status $rc, not 1, or standard error is not '$line'"
        sed 's/^/  stderr: /' "$work/err"
    fi
}

[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run under scripts/with-xserver.sh"; exit 1; }
starts "a Wayland display that is gone beside X11" WAYLAND_DISPLAY=gone-0
starts "X11 asked for by name" -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
starts "Wayland then X11 asked for, the Wayland display gone" WAYLAND_DISPLAY=gone-0 "QT_QPA_PLATFORM=wayland;xcb"
# The private server has one screen, 0.
screen=${DISPLAY%.*}.5
refused "a screen that the X server lacks" "varnhlot3: cannot open display $screen (it has no such screen)" \
    -u WAYLAND_DISPLAY DISPLAY="$screen"

# A server that resets itself when its last client leaves (Xvfb without
# -noreset, as xvfb-run starts it) refuses connections while it does: the
# check's own connection must still be open when Qt makes its own. Most
# likely seen on a busy processor, so the server, the editor and a busy
# loop share one.
cpu=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')
mkfifo "$work/displayfd"
taskset -c "$cpu" Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/displayfd" \
    </dev/null >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r number <"$work/displayfd"
taskset -c "$cpu" sh -c 'while :; do :; done' &
busy=$!
resetting=":$number"
for start in 1 2 3; do
    taskset -c "$cpu" env -u WAYLAND_DISPLAY DISPLAY="$resetting" XDG_RUNTIME_DIR="$work" "$bin" \
        >"$work/out" 2>"$work/err" </dev/null &
    pid=$!
    # Nothing else may connect meanwhile, or the server would have a client
    # left (and, gone again, reset it under the editor): the editor must
    # live through its start, where Qt gives up at once on no display.
    sleep 3
    if kill -0 "$pid" 2>/dev/null; then
        echo "ok (a server that resets, start $start): the editor is up"
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    else
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        fail "(a server that resets, start $start): the editor ended"
        sed 's/^/  stderr: /' "$work/err"
        break
    fi
done
kill "$busy" "$xvfb" 2>/dev/null
wait "$busy" "$xvfb" 2>/dev/null
finish
