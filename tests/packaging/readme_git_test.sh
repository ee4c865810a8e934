#!/bin/sh
# SPDX-License-Identifier: MIT
# docs/stages-in-git.md, run as written in a real git repository: its two
# lines, read out of the page, with the program on PATH as the page has it,
# installed (`cmake --install` of the tree under test, built as
# docs/contributing.md's "Building by hand" builds it, into a temporary
# prefix), and a fresh
# home, so that no git configuration of this machine's user takes part;
# the committer's name is set in the repository. Then what the page
# shows: one changed cell is one changed row at its line, its example diff
# to the character, a changed best score the last line, and `git log -p`
# the same; and its `git show` of an older commit through standard input.
#   readme_git_test.sh SOURCE-DIR BUILD-DIR
# CMAKE names the cmake program when it is not on PATH.
set -u
source_dir=$(cd "$1" && pwd)
page=$source_dir/docs/stages-in-git.md
build=$(cd "$2" && pwd)
cmake=${CMAKE:-cmake}
. "$(dirname "$0")/readme.sh"

missing=""
command -v git >/dev/null 2>&1 || missing=" git"
. "$(dirname "$0")/installedtree.sh"
use_private_home
export GIT_CONFIG_NOSYSTEM=1
mkdir -p "$work/shims"
export PATH="$prefix/bin:$PATH"

section=$(cat "$page")
printf '%s\n' "$section" | readme_block 1 >"$work/commands"
grep -qx "echo '\*.st2 diff=st2' >> .gitattributes" "$work/commands" \
    || fail "no '.gitattributes' line in the page's block"
grep -qx 'git config diff.st2.textconv "varnhlot3 --text"' "$work/commands" \
    || fail "no 'git config' line in the page's block"
# The diff the page shows: the plain block that starts with "$ git diff".
printf '%s\n' "$section" | awk '
    /^```/ { if (inside) exit; fence = !fence; next }
    fence && $0 == "$ git diff" { inside = 1; next }
    inside' >"$work/shown.diff"
[ -s "$work/shown.diff" ] || fail "no '\$ git diff' example in the page"

repo=$work/stages
mkdir -p "$repo"
git() { command git -C "$repo" "$@"; }
git init -q
git config user.name "Stage Maker"
git config user.email maker@example.org
while IFS= read -r line; do
    run_and_report "$repo" "$work/shims" "$line"
done <"$work/commands"
cp "$source_dir/docs/example-stage.st2" "$repo/ice01.st2"
git add .gitattributes ice01.st2 && git commit -q -m "The first stage" || fail "the first commit"

# set_byte OFFSET CHARACTER: the stage's byte at OFFSET (from 0) becomes CHARACTER.
set_byte() {
    { head -c "$1" "$repo/ice01.st2"; printf '%s' "$2"; tail -c +"$(($1 + 2))" "$repo/ice01.st2"; } >"$work/next"
    cp "$work/next" "$repo/ice01.st2"
}

# changed_lines FILE: the hunk headers and the removed and added lines of a
# diff, its file headers left out.
changed_lines() {
    grep -E '^(@@|[-+])' "$1" | grep -vE '^(---|\+\+\+) '
}

# expect_change NAME DIFF HEADER REMOVED ADDED: DIFF changes exactly one
# line, REMOVED to ADDED, under the hunk header HEADER.
expect_change() {
    printf '%s\n%s\n%s\n' "$3" "-$4" "+$5" >"$work/expected"
    if changed_lines "$2" | cmp -s - "$work/expected"; then
        echo "ok: $1"
    else
        sed 's/^/  /' "$2"
        fail "$1: expected only '$4' changed to '$5' under '$3'"
    fi
}

# Row 3, column 5 becomes a lit stove: text line 4 (row 0 is line 1).
set_byte $((3 * 22 + 5)) 2
git diff >"$work/cell.diff" 2>"$work/cell.err" || fail "git diff of one cell"
[ -s "$work/cell.err" ] && fail "git diff said: $(cat "$work/cell.err")"
expect_change "one cell is one row in git diff" "$work/cell.diff" "@@ -1,7 +1,7 @@" \
    4339333373333333933334 4339323373333333933334
if cmp -s "$work/cell.diff" "$work/shown.diff"; then
    echo "ok: git diff is the page's example"
else
    diff "$work/shown.diff" "$work/cell.diff" | sed 's/^/  /'
    fail "git diff differs from the page's example"
fi
git commit -q -a -m "A lit stove" || fail "the second commit"
git log -p -1 >"$work/cell.log"
expect_change "one cell is one row in git log -p" "$work/cell.log" "@@ -1,7 +1,7 @@" \
    4339333373333333933334 4339323373333333933334

# The best score follows the 484 codes: the last line, line 23.
set_byte 484 7
git diff >"$work/score.diff" || fail "git diff of the best score"
expect_change "a new best score is the last line in git diff" "$work/score.diff" "@@ -20,4 +20,4 @@" 0 7
git commit -q -a -m "Best score 7" || fail "the third commit"
git log -p -1 >"$work/score.log"
expect_change "a new best score is the last line in git log -p" "$work/score.log" "@@ -20,4 +20,4 @@" 0 7

# The page's line for a stage as it was: three commits before a fourth, the
# first stage, shown row by row from standard input, as --text shows the
# file itself.
set_byte 484 9
git commit -q -a -m "Best score 9" || fail "the fourth commit"
printf '%s\n' "$section" | readme_block 2 >"$work/show"
grep -qx 'git show HEAD~3:ice01.st2 | varnhlot3 --text -' "$work/show" \
    || fail "no 'git show ... | varnhlot3 --text -' line in the page's second block"
varnhlot3 --text "$source_dir/docs/example-stage.st2" >"$work/first.txt"
while IFS= read -r line; do
    if run_line "$repo" "$work/shims" "$line" >"$work/shown.txt" 2>"$work/shown.err" \
        && [ ! -s "$work/shown.err" ] && cmp -s "$work/first.txt" "$work/shown.txt"; then
        echo "ok: $line is the first stage's text"
    else
        cat "$work/shown.err"
        diff "$work/first.txt" "$work/shown.txt" | sed 's/^/  /'
        fail "$line: not the first stage's text"
    fi
done <"$work/show"

finish
