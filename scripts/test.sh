#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and runs every test: once in a
# plain build, once under AddressSanitizer and UBSan. Tests that need a real
# window start their own X server, so no display is needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/deps.sh"

build() { # dir, extra cmake args...
    local dir=$1; shift
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

echo "== plain build"
build "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNHLOT_BENCH=ON
(cd "$root/build/test" && ctest --output-on-failure -j "$jobs")

echo "== AddressSanitizer + UBSan build"
build "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVARNHLOT_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
(cd "$root/build/asan" && ctest --output-on-failure -j "$jobs")

if [ -x "$root/scripts/fuzz-smoke.sh" ]; then
    echo "== fuzzing the stage reader briefly"
    "$root/scripts/fuzz-smoke.sh"
fi
