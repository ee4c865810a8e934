#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the editor and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHLOT_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target varnhlot3
exec "$root/build/release/editor/varnhlot3" "$@"
