# SPDX-License-Identifier: MIT
# Sourced by the README tests: reads the commands out of README.md and the
# pages of docs/, so that the tests run what a reader types rather than
# copies of it, and runs them as typed at a shell prompt.

# readme_section PAGE TITLE: the lines under "## TITLE", up to the next
# heading of that level.
readme_section() {
    awk -v title="## $2" '
        /^## / { inside = ($0 == title); next }
        inside' "$1"
}

# readme_block N: the lines of the N-th ```sh block of the text on stdin.
readme_block() {
    awk -v want="$1" '
        /^```/ {
            if (open) { open = 0; inside = 0 }
            else { open = 1; if ($0 == "```sh") { n++; inside = (n == want) } }
            next
        }
        inside'
}

# readme_spans: the inline code spans of the text on stdin, one a line, fenced
# blocks left out. A span wrapped over two lines comes out as one line.
readme_spans() {
    awk '/^```/ { fence = !fence; next } !fence { printf "%s ", $0 }' \
        | tr -s ' ' | grep -o '`[^`]*`' | sed 's/^`//; s/`$//'
}

# make_checkout SOURCE-DIR FOLDER: the checkout the reader types in, made of
# links to the source tree's files, without its build folders.
make_checkout() {
    mkdir -p "$2"
    for entry in "$1"/* "$1"/.[!.]*; do
        case ${entry##*/} in
        build | build-* | ".[!.]*") ;;
        *) ln -s "$entry" "$2/" ;;
        esac
    done
}

# make_shims DIR: puts stand-ins for sudo and apt-get into DIR.
#   sudo runs the command as it is: the tests install into temporary
#   prefixes, which need no root.
#   apt-get only simulates (--simulate): it resolves the package names and
#   the dependencies against this machine's package lists, but a test must
#   not install packages into or remove them from the machine it runs on.
make_shims() {
    mkdir -p "$1"
    real_apt_get=$(command -v apt-get || echo /usr/bin/apt-get)
    printf '#!/bin/sh\nexec "$@"\n' >"$1/sudo"
    printf '#!/bin/sh\nexec %s --simulate "$@"\n' "$real_apt_get" >"$1/apt-get"
    chmod +x "$1/sudo" "$1/apt-get"
}

# run_line DIR SHIMS LINE: runs LINE in DIR with bash, as a reader's shell
# would, the shims first on PATH.
run_line() {
    (cd "$1" && PATH="$2:$PATH" bash -c "$3")
}

# run_and_report DIR SHIMS LINE: run_line, then "ok: LINE", or what it printed
# and fail() (which the test defines) with LINE. Uses the test's `work`.
run_and_report() {
    if run_line "$1" "$2" "$3" >"$work/out" 2>&1; then
        echo "ok: $3"
    else
        sed 's/^/  /' "$work/out"
        fail "$3"
    fi
}
