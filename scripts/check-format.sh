#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails, naming the files, when a C++ file of the source tree differs from
# .clang-format; fails too when it finds none, so that it never passes
# without checking. `clang-format -i FILE` puts one right.
#
# In a git checkout the files are those git knows or would add; in a plain
# copy of the folder (no git, or no .git), every *.cpp and *.h that the
# .gitignore files leave in, so that build folders are skipped either way.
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

# The paths that .gitignore (at the top) leaves out, as find(1) tests: a
# pattern with a slash before its end is anchored at the top, one ending in a
# slash names folders only. Enough for this tree's patterns: no "!" or "**".
ignored_by_gitignore() {
    local line pattern anchored dir_only
    [ -f .gitignore ] || return 0
    while IFS= read -r line || [ -n "$line" ]; do
        line=${line%$'\r'}
        case $line in '' | '#'*) continue ;; esac
        dir_only=false anchored=false
        if [[ $line == */ ]]; then
            dir_only=true
            line=${line%/}
        fi
        [[ $line == */* ]] && anchored=true
        pattern=${line#/}
        if $anchored; then
            set -- -path "./$pattern"
        else
            set -- -name "$pattern"
        fi
        if $dir_only; then
            printf '%s\0' -o '(' -type d "$@" ')'
        else
            printf '%s\0' -o '(' "$@" ')'
        fi
    done <.gitignore
}

if in_git_checkout; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    mapfile -d '' -t ignored < <(ignored_by_gitignore)
    mapfile -t files < <(find . '(' -name .git "${ignored[@]}" ')' -prune \
        -o -type f '(' -name '*.cpp' -o -name '*.h' ')' -print | sed 's|^\./||' | LC_ALL=C sort)
fi

checked=0
bad=()
for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    checked=$((checked + 1))
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad+=("$f")
    fi
done
if [ "$checked" -eq 0 ]; then
    echo "formatting: no C++ files found under $root, so nothing was checked" >&2
    exit 1
fi
if [ ${#bad[@]} -gt 0 ]; then
    echo "not formatted (run clang-format -i on them): ${bad[*]}" >&2
    exit 1
fi
echo "formatting: $checked C++ files match .clang-format"
