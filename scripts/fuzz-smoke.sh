#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang and runs each for a short while: the
# stage reader 30 s unless FUZZ_SECONDS says otherwise, the names of any
# bytes a third of that. Any crash, leak or sanitizer report fails the
# script; the input that caused it is left in fuzz/ as crash-*, leak-* or
# timeout-*.
#   scripts/fuzz-smoke.sh [build-dir [cmake-option...]]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-fuzz"}
[ $# -gt 0 ] && shift
seconds=${FUZZ_SECONDS:-30}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNHLOT_FUZZ=ON -DVARNHLOT_FUZZ_ONLY=ON -DVARNHLOT_TESTS=OFF "$@"
cmake --build "$build" --target stage_fuzz filename_fuzz

# New inputs go to the scratch corpus; the seeds in fuzz/corpus stay as
# they are in the repository.
mkdir -p "$root/fuzz/corpus-run"
"$build/fuzz/stage_fuzz" \
    -max_total_time="$seconds" -max_len=12288 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$root/fuzz/" \
    "$root/fuzz/corpus-run" "$root/fuzz/corpus"
# Names need no seeds: any bytes are a name.
mkdir -p "$root/fuzz/corpus-names-run"
"$build/fuzz/filename_fuzz" \
    -max_total_time="$((seconds / 3 + 1))" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$root/fuzz/" \
    "$root/fuzz/corpus-names-run"
