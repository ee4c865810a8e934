#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's picture of the main window: starts the editor on a
# private X server with a window manager, places a few chips with real
# clicks and saves the framed window to docs/main-window.png.
# Usage: scripts/screenshot.sh path/to/varnhlot3 [output.png]
set -euo pipefail
binary=$1
out=${2:-$(cd "$(dirname "$0")/.." && pwd)/docs/main-window.png}

# Runs itself again on a private X server with a window manager.
if [ -z "${SCREENSHOT_ON_XSERVER:-}" ]; then
    SCREENSHOT_ON_XSERVER=1 exec "$(dirname "$0")/with-xserver.sh" "$0" "$binary" "$out"
fi
trap 'kill "${epid:-}" 2>/dev/null || true' EXIT
"$binary" >/dev/null 2>&1 & epid=$!
win=$(xdotool search --sync --pid "$epid" --name "Varnholt" | head -n 1)
xdotool windowactivate --sync "$win"
sleep 0.5
menu=$(( $(xwininfo -id "$win" | awk '/Height:/ {print $2}') - 460 ))

pick() { # chip: click its palette picture
    local k=$1 x y
    if [ "$k" -lt 5 ]; then x=$((441 + 1 + 24 + 32 * k + 10)); y=$((1 + 24 + 10));
    else x=$((441 + 1 + 24 + 32 * (k - 5) + 10)); y=$((1 + 64 + 10)); fi
    xdotool mousemove --window "$win" "$x" $((menu + y)) click 1
}
place() { # column row
    xdotool mousemove --window "$win" $(($1 * 20 + 10)) $((menu + $2 * 20 + 10)) click 1
}
pick 0; place 2 2
pick 1; place 18 17
pick 5; place 9 12
pick 6; place 5 15
pick 8; place 15 4
pick 7; place 12 8
pick 9; for c in 7 8 9 10 11; do place "$c" 6; done; place 14 13; place 14 14
pick 4; place 4 9; place 17 10
pick 2
sleep 0.5
xdotool mousemove 1000 700
sleep 0.3
# The frame belongs to the window manager's parent window.
frame=$(xwininfo -id "$win" -children | awk '/Parent window id:/ {print $4}')
import -window "$frame" "$out"
echo "wrote $out"
