#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries one mutant: a small fault put into the product by an exact
# replacement in one file. Rebuilds the test build, runs the suite (or the
# tests a ctest -R pattern picks) and puts the file back as it was, however
# the run ends. A mutant the tests catch exits 0 ("caught"); one that they
# let through exits 1 ("survived"), and so does one that does not build
# (reported as such).
#   scripts/mutant.sh FILE 'TEXT' 'REPLACEMENT' [CTEST-REGEX]
# TEXT must occur exactly once in FILE. The build in build/test is used
# (BUILD=dir for another) and must have been configured already.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
    echo "usage: scripts/mutant.sh FILE 'TEXT' 'REPLACEMENT' [CTEST-REGEX]" >&2
    exit 2
fi
file=$1 text=$2 replacement=$3 filter=${4:-}
build=${BUILD:-$root/build/test}
jobs=${JOBS:-$(nproc)}
case $file in /*) ;; *) file=$root/$file ;; esac
[ -f "$file" ] || { echo "mutant.sh: no file $file" >&2; exit 2; }
[ -f "$build/CMakeCache.txt" ] || { echo "mutant.sh: configure $build first" >&2; exit 2; }

count=$(TEXT=$text python3 -c 'import os,sys; print(open(sys.argv[1], encoding="utf-8").read().count(os.environ["TEXT"]))' "$file")
if [ "$count" != 1 ]; then
    echo "mutant.sh: the text occurs $count times in $file, not once" >&2
    exit 2
fi

# The original is kept beside the build, not in the tree. Put back, it is
# newer than what the mutant built, so the build is made whole again.
saved=$(mktemp "$build/mutant-original.XXXXXX")
cp -p "$file" "$saved"
# shellcheck disable=SC2317 # called by the trap
restore() {
    cp "$saved" "$file"
    rm -f "$saved"
    touch "$file"
    cmake --build "$build" -j "$jobs" >/dev/null 2>&1 || echo "mutant.sh: the build after restoring failed" >&2
}
trap restore EXIT
trap 'exit 130' INT TERM HUP

TEXT=$text REPLACEMENT=$replacement python3 -c '
import os, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    content = f.read()
with open(path, "w", encoding="utf-8") as f:
    f.write(content.replace(os.environ["TEXT"], os.environ["REPLACEMENT"], 1))
' "$file"
# Written in the same second as the last build, the file must still look newer.
touch "$file"

echo "== mutant in ${file#"$root"/}: '$text' -> '$replacement'"
if ! cmake --build "$build" -j "$jobs" >"$build/mutant-build.log" 2>&1; then
    tail -n 20 "$build/mutant-build.log"
    echo "== does not build: no mutant to try (log in $build/mutant-build.log)"
    exit 1
fi
args=(--output-on-failure -j "$jobs")
[ -n "$filter" ] && args+=(-R "$filter")
status=0
(cd "$build" && ctest "${args[@]}") >"$build/mutant-test.log" 2>&1 || status=$?
grep -E '^[0-9]+% tests passed|\(Failed\)|\(Timeout\)|\(SEGFAULT\)|\(Subprocess aborted\)|No tests were found' \
    "$build/mutant-test.log" || true
if [ "$status" -ne 0 ]; then
    echo "== caught"
    exit 0
fi
echo "== survived: no test failed (log in $build/mutant-test.log)"
exit 1
