# SPDX-License-Identifier: MIT
# Sourced by the tests that install the built tree and ask the desktop's own
# tools about it. Before sourcing: `build` (the build tree) and `cmake` set,
# and need() called for every tool the test uses. Stops when a tool is
# missing; otherwise installs into a temporary prefix and leaves `prefix`,
# use_private_home(), and scratch.sh's `work`, `failures` and fail(), for
# the test.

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

# A user with nothing of their own: a fresh home in `work`, and no desktop
# session around it.
use_private_home() {
    mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/home/.cache"
    export HOME="$work/home"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache"
    unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
}
