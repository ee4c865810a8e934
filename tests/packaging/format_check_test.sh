#!/bin/sh
# SPDX-License-Identifier: MIT
# scripts/check-format.sh checks the same C++ files in a plain copy of the
# source folder (no git) as in the checkout, skips build folders there too,
# names each file that is not formatted and only those, and fails rather
# than passing when it finds nothing to check or clang-format cannot check.
# The source tree's own formatting is checked once, by the test command
# (scripts/test.sh): here the tree's files are listed (--list), and only
# small folders are formatted.
#   format_check_test.sh SOURCE_DIR
set -u
source_dir=$1
. "$(dirname "$0")/scratch.sh"

# fail_check CASE WHAT: fail(), with what the check printed.
fail_check() {
    fail "($1): $2"
    sed 's/^/  stdout: /' "$work/out"
    sed 's/^/  stderr: /' "$work/err"
}

# Runs the copy's check in FOLDER (with ARGUMENTS), with no git on the path,
# as on a machine the folder was copied to; sets rc, leaves the output in
# $work/out and err.
run_check() {
    folder=$1
    shift
    env PATH="$work/bin" bash "$folder/scripts/check-format.sh" "$@" >"$work/out" 2>"$work/err" </dev/null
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
(cd "$copy" && find . -type f \( -name '*.cpp' -o -name '*.h' \)) | sed 's|^\./||' | LC_ALL=C sort >"$work/expected"
expected=$(wc -l <"$work/expected")
# What a build leaves in the copy: generated, and not formatted.
for folder in build/test/editor build-asan out fuzz/corpus-run; do
    mkdir -p "$copy/$folder"
    printf 'int  generated( ) {return 0;}\n' >"$copy/$folder/moc_generated.cpp"
done

run_check "$copy" --list
if [ "$rc" -ne 0 ] || [ "$expected" -eq 0 ] || ! LC_ALL=C sort "$work/out" | cmp -s - "$work/expected"; then
    fail_check "plain copy" "exit code $rc, expected 0 and the copy's $expected files, no generated ones"
else
    echo "ok (plain copy): $expected files"
fi

# In a git checkout, the files git lists are the same ones.
if command -v git >/dev/null && [ -e "$source_dir/.git" ]; then
    bash "$source_dir/scripts/check-format.sh" --list >"$work/out" 2>"$work/err" </dev/null
    rc=$?
    if [ "$rc" -ne 0 ] || ! LC_ALL=C sort "$work/out" | cmp -s - "$work/expected"; then
        fail_check "git checkout" "exit code $rc, expected 0 and the plain copy's $expected files"
    else
        echo "ok (git checkout): the plain copy's $expected files"
    fi
fi

# A small copy: formatted files pass, counted.
small="$work/small"
mkdir -p "$small/scripts" "$small/src/more"
cp "$source_dir/scripts/check-format.sh" "$small/scripts/"
cp "$source_dir/.clang-format" "$small/"
printf 'int good();\n' >"$small/src/good.h"
printf 'int other();\n' >"$small/src/more/other.cpp"
run_check "$small"
if [ "$rc" -ne 0 ] || [ "$(cat "$work/out")" != "formatting: 2 C++ files match .clang-format" ]; then
    fail_check "formatted files" "exit code $rc, expected 0 and 2 files checked"
else
    echo "ok (formatted files): $(cat "$work/out")"
fi

# Badly formatted files beside them: each is named, and only they.
printf 'int  bad( ) {return 0;}\n' >"$small/src/bad.cpp"
printf 'int   worse ;\n' >"$small/src/more/worse.h"
run_check "$small"
if [ "$rc" -ne 1 ] || ! grep -q 'src/bad.cpp' "$work/err" || ! grep -q 'src/more/worse.h' "$work/err" \
    || grep -q -e 'good.h' -e 'other.cpp' "$work/err"; then
    fail_check "badly formatted files" "exit code $rc, expected 1 and only src/bad.cpp and src/more/worse.h named"
else
    echo "ok (badly formatted files): $(cat "$work/err")"
fi

# A clang-format that cannot check is a failure, not a pass.
rm "$small/src/bad.cpp" "$small/src/more/worse.h"
printf 'BasedOnStyle: NoSuchStyle\n' >"$small/.clang-format"
run_check "$small"
if [ "$rc" -ne 1 ] || ! grep -q 'clang-format failed' "$work/err"; then
    fail_check "clang-format fails" "exit code $rc, expected 1 and 'clang-format failed'"
else
    echo "ok (clang-format fails): $(tail -n 1 "$work/err")"
fi

# Nothing to check is a failure, not a pass.
rm "$small/src/good.h" "$small/src/more/other.cpp"
run_check "$small"
if [ "$rc" -ne 1 ] || ! grep -q 'no C++ files found' "$work/err"; then
    fail_check "no C++ files" "exit code $rc, expected 1 and 'no C++ files found'"
else
    echo "ok (no C++ files): $(cat "$work/err")"
fi

finish
