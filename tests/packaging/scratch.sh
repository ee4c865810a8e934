# SPDX-License-Identifier: MIT
# Sourced by the packaging tests: a scratch folder `work`, removed on exit,
# and fail(), which reports a fault and counts it in `failures`.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
