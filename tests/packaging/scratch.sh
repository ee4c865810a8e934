# SPDX-License-Identifier: MIT
# Sourced by the packaging tests: a scratch folder `work`, removed on exit,
# fail(), which reports a fault and counts it in `failures`, and finish(),
# the test's end, which fails with that count when there was any.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
}
