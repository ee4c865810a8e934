#!/bin/sh
# SPDX-License-Identifier: MIT
# The examples of docs/command-line.md, run as written: every plain block
# that starts with "$ " is a terminal shown as the reader sees it. Its "$ "
# lines run in one shell, in order, with the program under test first on
# PATH, in a folder holding what the page says they work on: `stages/` with
# ice03.st2 (no GO!チップ) and ice09.st2 (a spring but no drop point), both
# made from docs/example-stage.st2, and that file at docs/example-stage.st2.
# What they print, standard error included, must be the block's other lines
# to the character.
#   readme_command_line_test.sh SOURCE-DIR PATH/TO/varnhlot3
set -u
source_dir=$(cd "$1" && pwd)
program=$(cd "$(dirname "$2")" && pwd)/${2##*/}
page=$source_dir/docs/command-line.md
. "$(dirname "$0")/scratch.sh"

mkdir -p "$work/bin" "$work/run/stages" "$work/run/docs"
ln -s "$program" "$work/bin/varnhlot3"
example=$source_dir/docs/example-stage.st2
cp "$example" "$work/run/docs/example-stage.st2"
# replace_code FROM TO: the example stage with every cell FROM made TO;
# what follows the 484 cells stays as it is.
replace_code() {
    { head -c 484 "$example" | tr "$1" "$2"; tail -c +485 "$example"; }
}
replace_code 0 3 >"$work/run/stages/ice03.st2"
replace_code 8 3 >"$work/run/stages/ice09.st2"

# The blocks: each one's lines into $work/block.N.
awk -v out="$work/block" '
    /^```/ {
        if (open) { open = 0; keep = 0 } else { open = 1; first = 1 }
        next
    }
    open && first { first = 0; if ($0 ~ /^\$ /) { n++; keep = 1 } }
    open && keep { print > (out "." n) }' "$page"
set -- "$work"/block.*
[ -e "$1" ] || fail "no example (a block starting with '\$ ') in docs/command-line.md"

for block in "$@"; do
    [ -e "$block" ] || continue
    { echo 'exec 2>&1'; sed -n 's/^\$ //p' "$block"; } >"$work/script"
    sed '/^\$ /d' "$block" >"$work/expected"
    (cd "$work/run" && PATH="$work/bin:$PATH" timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY bash "$work/script") \
        >"$work/got" </dev/null
    commands=$(sed -n 's/^\$ //p' "$block" | paste -s -d ';' -)
    if cmp -s "$work/expected" "$work/got"; then
        echo "ok: $commands"
    else
        diff "$work/expected" "$work/got" | sed 's/^/  /'
        fail "$commands printed other than the page shows"
    fi
done

finish
