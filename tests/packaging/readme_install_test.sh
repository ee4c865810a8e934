#!/bin/sh
# SPDX-License-Identifier: MIT
# The install into a prefix of docs/installing.md, run as written by
# someone who ran the README's `bash scripts/run.sh` first. run.sh itself
# builds build/release, in a checkout made of links to this source tree:
# the tree the install reads is built exactly as a user's is. With no
# display, the editor that run.sh starts at the end stops at once with its
# message. A temporary folder stands in for /usr/local. Then what the page
# says the install put there, its two database commands, its
# `man varnhlot3`, and the `varnhlot3 --help` of docs/command-line.md with
# the installed program.
# The one departure: where ccache is installed, the compiler runs through
# it (the same compiler, flags and output), so that a build after the first
# takes seconds rather than minutes.
#   readme_install_test.sh SOURCE-DIR
set -u
source_dir=$(cd "$1" && pwd)
page=$source_dir/docs/installing.md
. "$(dirname "$0")/readme.sh"

. "$(dirname "$0")/scratch.sh"

checkout=$work/checkout
make_checkout "$source_dir" "$checkout"
make_shims "$work/shims"
prefix=$work/prefix

# The README's first command, which this runs.
start=$(readme_section "$source_dir/README.md" "Start it, test it (Debian 12)" | readme_block 1)
[ "$start" = "bash scripts/run.sh" ] || fail "the README starts with '$start', not 'bash scripts/run.sh'"

if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$checkout"
fi
if (cd "$checkout" && PATH="$work/shims:$PATH" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    bash scripts/run.sh) >"$work/run.log" 2>&1 </dev/null; then
    fail "bash scripts/run.sh without a display ended well; expected the editor's message"
elif ! tail -n 1 "$work/run.log" | grep -q 'needs a graphical desktop'; then
    tail -n 30 "$work/run.log" | sed 's/^/  /'
    fail "bash scripts/run.sh did not get as far as starting the editor"
else
    echo "ok: bash scripts/run.sh built build/release and stopped at the display"
fi
unset CMAKE_CXX_COMPILER_LAUNCHER CCACHE_BASEDIR

# Every command the reader is told to type gets the temporary prefix.
run() { # a line of the page
    line=$(printf '%s\n' "$1" | sed "s|/usr/local|$prefix|g")
    if run_line "$checkout" "$work/shims" "$line" >"$work/out" 2>&1; then
        echo "ok: $1"
    else
        sed 's/^/  /' "$work/out"
        fail "$1"
    fi
}

installing=$(readme_section "$page" Installing)
commands=$(printf '%s\n' "$installing" | readme_block 1)
[ -n "$commands" ] || fail "no command block under '## Installing'"
printf '%s\n' "$commands" >"$work/commands"
while IFS= read -r line; do
    run "$line"
done <"$work/commands"

# The files the paragraph after the block names, relative to the prefix.
printf '%s\n' "$installing" | readme_spans | grep -E '^(bin|libexec|share)/' >"$work/paths"
[ -s "$work/paths" ] || fail "the Installing section names no installed file"
while IFS= read -r path; do
    # Unquoted, so that a * in the page's path matches as a shell's would.
    set -- $prefix/$path
    if [ -e "$1" ]; then
        echo "ok: installed $path"
    else
        fail "docs/installing.md says the install puts $path there, but it does not"
    fi
done <"$work/paths"

printf '%s\n' "$installing" | readme_spans | grep -E '^sudo update-(mime|desktop)-database ' >"$work/updates"
[ "$(wc -l <"$work/updates")" -eq 2 ] || fail "expected the two database commands after the install"
while IFS= read -r line; do
    run "$line"
done <"$work/updates"

# What the two commands are for: the stage type known, with the editor
# listed for it.
stage_type=$(printf '%s\n' "$installing" | readme_spans | grep -E '^application/' | head -n 1)
desktop_file=$(grep -E '^share/applications/' "$work/paths" | head -n 1)
[ -f "$prefix/share/mime/$stage_type.xml" ] \
    || fail "after the page's update-mime-database, $stage_type is not in the MIME database"
grep -q "^$stage_type=.*${desktop_file##*/};" "$prefix/share/applications/mimeinfo.cache" 2>/dev/null \
    || fail "after the page's update-desktop-database, mimeinfo.cache does not list ${desktop_file##*/} for $stage_type"

# `varnhlot3 --help`, with the installed program first on PATH; needs no display.
help=$(readme_spans <"$source_dir/docs/command-line.md" | grep -x 'varnhlot3 --help' | head -n 1)
if [ -z "$help" ]; then
    fail "docs/command-line.md no longer gives 'varnhlot3 --help'"
elif ! (PATH="$prefix/bin:$PATH" timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY $help) >"$work/help" 2>&1 </dev/null; then
    sed 's/^/  /' "$work/help"
    fail "$help"
elif ! head -n 1 "$work/help" | grep -q '^Usage: varnhlot3 '; then
    sed 's/^/  /' "$work/help"
    fail "$help does not start with the usage line"
else
    echo "ok: $help"
fi

# `man varnhlot3`, finding the installed page as man finds it under
# /usr/local, and printing it rather than paging it.
man_line=$(printf '%s\n' "$installing" | readme_spans | grep -x 'man varnhlot3')
if [ -z "$man_line" ]; then
    fail "docs/installing.md no longer gives 'man varnhlot3'"
elif ! (MANPATH="$prefix/share/man" MANPAGER=cat MANWIDTH=80 timeout 20 $man_line) >"$work/man" 2>&1 </dev/null; then
    sed 's/^/  /' "$work/man"
    fail "$man_line"
elif ! grep -q '^ *varnhlot3 - ' "$work/man"; then
    sed 's/^/  /' "$work/man" | head -n 20
    fail "$man_line shows no page of varnhlot3"
else
    echo "ok: $man_line"
fi

finish
