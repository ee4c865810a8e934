#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test: once in a
# plain build, once under AddressSanitizer and UBSan; builds Release with the
# package's flags and checks its Debian package; then fuzzes the stage
# reader for half a minute and file names for a few seconds. Tests that need a real window start their own X
# server, so no display is needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh"

# The one formatting pass over the tree; the suites' packaging_format_check
# tries the check itself on small folders.
echo "== formatting"
"$root/scripts/check-format.sh"

# Warnings fail every build here, so that one fails CI the day it appears;
# only here: the package leaves a distribution's rebuild its own flags.
werror=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# The builds list the tests by running the test programs, and Qt makes
# /tmp/runtime-USER for itself where no XDG_RUNTIME_DIR is set: the builds
# get one of their own, removed at the end.
buildruntime=$(mktemp -d)
trap 'rm -rf "$buildruntime"' EXIT
build() { # dir, extra cmake args...
    local dir=$1; shift
    cmake -S "$root" -B "$dir" -G Ninja "$werror" "$@" >/dev/null
    XDG_RUNTIME_DIR=$buildruntime cmake --build "$dir" -j "$jobs"
}

passed=0
suite() { # build dir: runs its tests and adds them to the count
    local log
    log=$(mktemp)
    # A TMPDIR (which QTemporaryDir, mktemp and most tools take) and an
    # XDG_RUNTIME_DIR of the suite's own: what a test leaves behind shows
    # there and fails the run, where in the shared /tmp it would pile up
    # unseen. Open to all as /tmp is, for the tests that run as nobody.
    local scratch runtime status=0
    scratch=$(mktemp -d) runtime=$(mktemp -d)
    chmod 1777 "$scratch"
    (cd "$1" && TMPDIR=$scratch XDG_RUNTIME_DIR=$runtime ctest --output-on-failure -j "$jobs") | tee "$log" \
        || status=$?
    local left
    left=$(ls -A "$scratch")
    if [ -n "$left" ]; then
        echo "the tests left this in TMPDIR ($scratch):" >&2
        (cd "$scratch" && ls -Ab)
        status=1
    fi
    rm -rf "$scratch" "$runtime"
    [ "$status" -eq 0 ] || exit "$status"
    local n
    n=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9][0-9]*\).*/\1/p' "$log")
    rm -f "$log"
    passed=$((passed + ${n:-0}))
}

echo "== plain build"
build "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNHLOT_BENCH=ON
suite "$root/build/test"

echo "== Release build with the package's flags, and its package"
# As the Debian package is built: dpkg-buildflags' fortified functions at
# the build type's -O3 warn of what the other builds never see.
build "$root/build/package" -DCMAKE_BUILD_TYPE=Release -DVARNHLOT_BENCH=ON
sh "$root/packaging/check-deb.sh" "$root/build/package"

echo "== AddressSanitizer + UBSan build"
build "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVARNHLOT_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
suite "$root/build/asan"

echo "== fuzzing the stage reader and file names briefly"
fuzzlog="$root/build/fuzz-smoke.log"
if "$root/scripts/fuzz-smoke.sh" "$root/build-fuzz" "$werror" >"$fuzzlog" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$fuzzlog" || true
else
    tail -n 60 "$fuzzlog"
    echo "fuzzing found a fault; the whole log is in $fuzzlog" >&2
    exit 1
fi

echo "total: $passed passed, 0 failed"
