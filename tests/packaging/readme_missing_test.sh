#!/bin/sh
# SPDX-License-Identifier: MIT
# The commands of "When something is missing" in docs/installing.md, run
# as written where a test can:
#   - every `sudo apt-get install ...` is simulated (see readme.sh): apt has
#     to know the packages it names, but installs nothing.
#   - the xvfb-run line runs with two changes. Its -a becomes a free display
#     number that this script picks, and an X authority file of its own,
#     so that the script can look at that display. And
#     `bash scripts/run.sh` is the real script in a checkout whose
#     build/release is the tree under test, with a cmake on PATH that does
#     nothing: run.sh's own Release build would take minutes, and the tree
#     under test is that build. It still installs what is missing (nothing,
#     once scripts/deps.sh has run) and starts the editor, whose main window
#     has to show on the virtual display within a minute. Everything the
#     line started is stopped afterwards, however this script ends.
#   readme_missing_test.sh SOURCE-DIR BUILD-DIR
set -u
source_dir=$(cd "$1" && pwd)
page=$source_dir/docs/installing.md
build=$(cd "$2" && pwd)
. "$(dirname "$0")/readme.sh"

for tool in xvfb-run xauth xdotool setsid; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (see scripts/packages.txt)"; exit 1; }
done

. "$(dirname "$0")/scratch.sh"
# The xvfb-run line's process group (its X server, its editor) goes too,
# however the test ends.
group=""
cleanup() {
    [ -n "$group" ] && kill -- "-$group" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

make_shims "$work/shims"
section=$(readme_section "$page" "When something is missing")
printf '%s\n' "$section" | readme_spans >"$work/spans"

grep -E '^sudo apt-get install ' "$work/spans" >"$work/installs"
[ -s "$work/installs" ] || fail "no 'sudo apt-get install' under 'When something is missing'"
while IFS= read -r line; do
    run_and_report "$work" "$work/shims" "$line"
done <"$work/installs"

xvfb_line=$(grep -E '^xvfb-run -a ' "$work/spans" | head -n 1)
if [ -z "$xvfb_line" ]; then
    fail "no 'xvfb-run -a' line under 'When something is missing'"
else
    # A display number that no server here uses, away from the low numbers
    # that desktops and scripts/with-xserver.sh take.
    display=$((200 + $$ % 500))
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    export XAUTHORITY="$work/Xauthority"
    line=$(printf '%s\n' "$xvfb_line" | sed "s|^xvfb-run -a |xvfb-run -n $display -f $XAUTHORITY |")

    checkout=$work/checkout
    mkdir -p "$checkout/build"
    ln -s "$source_dir/scripts" "$checkout/scripts"
    ln -s "$build" "$checkout/build/release"
    printf '#!/bin/sh\nexit 0\n' >"$work/shims/cmake"
    chmod +x "$work/shims/cmake"

    # Its own process group, so that the server the line leaves running is
    # stopped with the editor.
    (cd "$checkout" && PATH="$work/shims:$PATH" exec setsid bash -c "$line") \
        >"$work/line.log" 2>&1 </dev/null &
    group=$!
    # If this script is killed outright, its traps never run: the watcher
    # sees the end of a pipe only this script holds and stops the group.
    mkfifo "$work/alive"
    (
        trap - EXIT HUP INT TERM
        read -r _ <"$work/alive"
        kill -- "-$group" 2>/dev/null
    ) </dev/null >/dev/null 2>&1 &
    exec 9>"$work/alive"

    shown=""
    deadline=$(($(date +%s) + 60))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        if DISPLAY=:$display xdotool search --onlyvisible --classname varnhlot3 >/dev/null 2>&1; then
            shown=yes
            break
        fi
        kill -0 "$group" 2>/dev/null || break
        sleep 0.5
    done
    if [ -n "$shown" ]; then
        echo "ok: $xvfb_line (on :$display): the main window shows"
    else
        sed 's/^/  /' "$work/line.log"
        fail "$xvfb_line (on :$display): no main window of the editor within a minute"
    fi
    kill -- "-$group" 2>/dev/null
    wait "$group" 2>/dev/null
    group=""
fi

finish
