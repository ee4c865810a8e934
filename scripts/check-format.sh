#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails, naming the files, when a C++ file of the source tree differs from
# .clang-format; fails too when it finds none, so that it never passes
# without checking. `clang-format -i FILE` puts one right. With --list it
# prints the files it would check, one a line, and checks nothing.
#
# In a git checkout the files are those git knows or would add; in a plain
# copy of the folder (no git, or no .git), every *.cpp and *.h outside the
# folders that builds and fuzzing runs fill (the top-level build*/ and out/,
# fuzz/corpus-run/), which hold generated code.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v clang-format >/dev/null; then
    echo "clang-format not found: apt-get install clang-format" >&2
    exit 1
fi

in_git_checkout() {
    command -v git >/dev/null && [ -e .git ] \
        && [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$root" ]
}

if in_git_checkout; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    skipped=(-name .git -o -path './build*' -o -path ./out -o -path ./fuzz/corpus-run)
    mapfile -t files < <(find . '(' "${skipped[@]}" ')' -prune -o -type f \
        '(' -name '*.cpp' -o -name '*.h' ')' -print | sed 's|^\./||' | LC_ALL=C sort)
fi

checked=()
for f in "${files[@]}"; do
    [ -f "$f" ] && checked+=("$f")
done
if [ "${1:-}" = --list ]; then
    [ ${#checked[@]} -eq 0 ] || printf '%s\n' "${checked[@]}"
    exit 0
fi
if [ ${#checked[@]} -eq 0 ]; then
    echo "formatting: no C++ files found under $root, so nothing was checked" >&2
    exit 1
fi
# One clang-format for them all: it reports each place that differs as
# "FILE:LINE:COLUMN: error: ...", so the files are named by those reports.
if report=$(clang-format --dry-run --Werror "${checked[@]}" 2>&1 >/dev/null); then
    echo "formatting: ${#checked[@]} C++ files match .clang-format"
    exit 0
fi
declare -A differs=()
while IFS= read -r line; do
    if [[ $line =~ ^(.*):[0-9]+:[0-9]+:\ error: ]]; then
        differs[${BASH_REMATCH[1]}]=1
    fi
done <<<"$report"
bad=()
for f in "${checked[@]}"; do
    [ -n "${differs[$f]:-}" ] && bad+=("$f")
done
if [ ${#bad[@]} -eq 0 ]; then
    # clang-format failed without naming a file of the list (a broken
    # .clang-format, say): its own words say why.
    printf '%s\n' "$report" >&2
    echo "formatting: clang-format failed" >&2
    exit 1
fi
echo "not formatted (run clang-format -i on them): ${bad[*]}" >&2
exit 1
