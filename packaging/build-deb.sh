#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package of a configured and built tree: cpack's output
# and staging go to OUT-DIR (emptied first), away from the build folder, so
# that two runs (or a developer's own cpack) cannot trip over each other;
# the package is OUT-DIR's one .deb.
#   packaging/build-deb.sh BUILD-DIR OUT-DIR
# CPACK names the cpack program when it is not on PATH.
set -u
build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
if ! "${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
fi
set -- "$out"/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "FAIL: expected one .deb in $out, found: $*"
    exit 1
fi
echo "built $1"
