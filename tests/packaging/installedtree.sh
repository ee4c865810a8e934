# SPDX-License-Identifier: MIT
# Sourced by the tests that install the built tree and ask the desktop's own
# tools about it. Before sourcing: `build` (the build tree) and `cmake` set,
# and need() called for every tool the test uses. Stops when a tool is
# missing; otherwise installs into a temporary prefix and leaves `prefix`,
# and scratch.sh's `work`, `failures` and fail(), for the test.

if [ -n "$missing" ]; then
    echo "FAIL: missing tools: apt-get install$missing"
    exit 1
fi

. "$(dirname "$0")/scratch.sh"
prefix=$work/prefix

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install into a temporary prefix"
    exit 1
fi
