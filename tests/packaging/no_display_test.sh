#!/bin/sh
# SPDX-License-Identifier: MIT
# Started outside a graphical session, the editor has to say so in one line of
# its own and exit 1, before Qt's platform plugin can fail with its longer,
# less helpful messages (and an abort).
#   no_display_test.sh PATH/TO/varnhlot3
set -u
bin=$1
. "$(dirname "$0")/scratch.sh"

check() { # case name, then VAR=value settings on top of a display-less environment
    name=$1
    shift
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$bin" \
        >"$work/out" 2>"$work/err" </dev/null
    rc=$?
    problems=""
    [ "$rc" -eq 1 ] || problems="$problems; exit code $rc, not 1"
    [ -s "$work/out" ] && problems="$problems; wrote to stdout"
    lines=$(wc -l <"$work/err")
    [ "$lines" -eq 1 ] || problems="$problems; $lines lines on stderr, not 1"
    line=$(head -n 1 "$work/err")
    case $line in
    "varnhlot3: "*) ;;
    *) problems="$problems; the line does not start with the program's name" ;;
    esac
    for word in DISPLAY WAYLAND_DISPLAY Xvfb; do
        case $line in
        *"$word"*) ;;
        *) problems="$problems; the line does not mention $word" ;;
        esac
    done
    if [ -n "$problems" ]; then
        fail "($name)${problems}"
        sed 's/^/  stderr: /' "$work/err"
    else
        echo "ok ($name): $line"
    fi
}

check "neither variable set"
check "both set but empty" DISPLAY= WAYLAND_DISPLAY=
check "a desktop-session variable alone is not a display" XDG_SESSION_TYPE=x11

finish
