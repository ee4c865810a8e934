#!/bin/sh
# SPDX-License-Identifier: MIT
# scripts/check-format.sh checks the same C++ files in a plain copy of the
# source folder (no git) as in the checkout, skips build folders there too,
# names a file that is not formatted, and fails when it finds nothing to
# check rather than passing.
#   format_check_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL ($1): $2"
    sed 's/^/  stdout: /' "$work/out"
    sed 's/^/  stderr: /' "$work/err"
    failures=$((failures + 1))
}

# Runs the copy's check in FOLDER, with no git on the path, as on a machine
# the folder was copied to; sets rc, leaves the output in $work/out and err.
run_check() {
    env PATH="$work/bin" bash "$1/scripts/check-format.sh" >"$work/out" 2>"$work/err" </dev/null
    rc=$?
}

# A PATH with clang-format and the usual tools, but without git.
mkdir "$work/bin"
for tool in bash clang-format find sed sort dirname; do
    path=$(command -v "$tool") && ln -s "$path" "$work/bin/$tool"
done

# The sources as a person copies them: everything but the build folders.
copy="$work/copy"
mkdir "$copy"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude=./out --exclude=./fuzz/corpus-run \
    -cf - . | tar -C "$copy" -xf -
expected=$(find "$copy" -type f \( -name '*.cpp' -o -name '*.h' \) | wc -l)
# What a build leaves in the copy: generated, and not formatted.
for folder in build/test/editor build-asan out fuzz/corpus-run; do
    mkdir -p "$copy/$folder"
    printf 'int  generated( ) {return 0;}\n' >"$copy/$folder/moc_generated.cpp"
done

run_check "$copy"
if [ "$rc" -ne 0 ] || [ "$(cat "$work/out")" != "formatting: $expected C++ files match .clang-format" ]; then
    fail "plain copy" "exit code $rc, expected 0 and $expected files checked"
else
    echo "ok (plain copy): $(cat "$work/out")"
fi

# In a git checkout, the files git lists are the same ones.
if command -v git >/dev/null && [ -e "$source_dir/.git" ]; then
    bash "$source_dir/scripts/check-format.sh" >"$work/out" 2>"$work/err" </dev/null
    rc=$?
    if [ "$rc" -ne 0 ] || [ "$(cat "$work/out")" != "formatting: $expected C++ files match .clang-format" ]; then
        fail "git checkout" "exit code $rc, expected 0 and the plain copy's $expected files"
    else
        echo "ok (git checkout): $(cat "$work/out")"
    fi
fi

# A small copy with one good and one bad file.
small="$work/small"
mkdir -p "$small/scripts" "$small/src"
cp "$source_dir/scripts/check-format.sh" "$small/scripts/"
cp "$source_dir/.clang-format" "$small/"
printf 'int good();\n' >"$small/src/good.h"
printf 'int  bad( ) {return 0;}\n' >"$small/src/bad.cpp"
run_check "$small"
if [ "$rc" -ne 1 ] || ! grep -q 'src/bad.cpp' "$work/err" || grep -q 'good.h' "$work/err"; then
    fail "badly formatted file" "exit code $rc, expected 1 and only src/bad.cpp named"
else
    echo "ok (badly formatted file): $(cat "$work/err")"
fi

# Nothing to check is a failure, not a pass.
rm "$small/src/good.h" "$small/src/bad.cpp"
run_check "$small"
if [ "$rc" -ne 1 ] || ! grep -q 'no C++ files found' "$work/err"; then
    fail "no C++ files" "exit code $rc, expected 1 and 'no C++ files found'"
else
    echo "ok (no C++ files): $(cat "$work/err")"
fi

[ "$failures" -eq 0 ]
