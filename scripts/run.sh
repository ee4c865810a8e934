#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the editor and starts it. The build is
# the tree's default target: the editor and everything the README's
# `cmake --install build/release` puts in place (the thumbnailer too).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHLOT_TESTS=OFF >/dev/null
cmake --build "$root/build/release"
exec "$root/build/release/editor/varnhlot3" "$@"
