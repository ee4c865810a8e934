#!/bin/sh
# SPDX-License-Identifier: MIT
# The Debian package commands of docs/installing.md, run as written where
# a test can:
#   - the configure line runs as written, in a checkout made of links to
#     this source tree; a -D the project does not know fails it.
#   - the build line is not run: it would make a second Release build of the
#     whole editor, minutes on two cores, from the same sources and CMake
#     files as the tree under test. That tree stands in for the folder the
#     configure line names, which is checked to be the one the later lines
#     use.
#   - the cpack line runs as written, in that folder, with a stand-in for
#     cpack: the package of the tree under test is built once for all the
#     tests that look at it (PACKAGE-DIR), and the stand-in, asked for a
#     Debian package in the folder, puts that one there.
#   - `apt-get install` of the package is simulated (see readme.sh): apt
#     resolves the package's dependencies but installs nothing. The packaged
#     program is then unpacked into a temporary folder and asked --version.
#   - `apt-get remove` has nothing to remove; the name it gives is checked to
#     be the package's.
#   readme_package_test.sh SOURCE-DIR BUILD-DIR PACKAGE-DIR
set -u
source_dir=$(cd "$1" && pwd)
page=$source_dir/docs/installing.md
build=$(cd "$2" && pwd)
package_dir=$(cd "$3" && pwd)
. "$(dirname "$0")/readme.sh"

. "$(dirname "$0")/scratch.sh"

checkout=$work/checkout
make_checkout "$source_dir" "$checkout"
make_shims "$work/shims"

installing=$(readme_section "$page" Installing)
printf '%s\n' "$installing" | readme_block 2 >"$work/commands"
[ -s "$work/commands" ] || fail "no second command block (the Debian package) under '## Installing'"

# The folder the configure line builds in.
folder=$(sed -n 's/^cmake -S \. -B \([^ ]*\) .*/\1/p' "$work/commands" | head -n 1)
if [ -z "$folder" ]; then
    fail "no 'cmake -S . -B FOLDER' line in the package block"
    folder=build-release
fi
# cpack in the folder gives the package of the tree under test.
cat >"$work/shims/cpack" <<EOF
#!/bin/sh
if [ "\$*" != "-G DEB" ] || [ "\$(pwd -P)" != "\$(cd "$checkout/$folder" && pwd -P)" ]; then
    echo "cpack \$* in \$(pwd): not the Debian package of $folder" >&2
    exit 1
fi
cp "$package_dir"/*.deb .
EOF
chmod +x "$work/shims/cpack"

installed=""
while IFS= read -r line; do
    case $line in
    "cmake -S . -B $folder "*)
        if ! run_line "$checkout" "$work/shims" "$line" >"$work/out" 2>&1; then
            sed 's/^/  /' "$work/out"
            fail "$line"
        elif grep -q 'Manually-specified variables were not used' "$work/out"; then
            sed 's/^/  /' "$work/out"
            fail "the project does not know an option of: $line"
        else
            echo "ok: $line"
        fi
        continue
        ;;
    "cmake --build $folder" | "cmake --build $folder "*)
        echo "not run (the tree under test is built): $line"
        continue
        ;;
    "cmake "*)
        fail "builds somewhere other than $folder: $line"
        continue
        ;;
    esac
    is_install=""
    case $line in
    *"apt-get install "*) is_install=yes installed=yes ;;
    esac
    if ! run_line "$checkout" "$work/shims" "$line" >"$work/out" 2>&1; then
        sed 's/^/  /' "$work/out"
        fail "$line"
    elif [ -n "$is_install" ] && ! grep -q '^Inst varnhlot3 ' "$work/out"; then
        sed 's/^/  /' "$work/out"
        fail "apt would not install varnhlot3 with: $line"
    else
        echo "ok: $line"
    fi
done <"$work/commands"
[ -n "$installed" ] || fail "the package block does not install the package with apt-get install"

set -- "$checkout/$folder"/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    fail "expected one .deb in $folder, found: $*"
else
    deb=$1
    dpkg-deb -x "$deb" "$work/root"
    if version=$(timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/varnhlot3" --version 2>&1 </dev/null) \
        && [ "${version%% *}" = varnhlot3 ]; then
        echo "ok: the packaged program answers --version: $version"
    else
        fail "the packaged program's --version: $version"
    fi

    remove=$(printf '%s\n' "$installing" | readme_spans | grep -E '^sudo apt-get remove ')
    package=$(dpkg-deb -f "$deb" Package)
    if [ "$remove" = "sudo apt-get remove $package" ]; then
        echo "ok: $remove names the package"
    else
        fail "docs/installing.md removes the package with '$remove', but the package is $package"
    fi
fi

finish
