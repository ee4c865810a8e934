#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured and built tree and checks what
# a user gets from it: exactly the files the editor needs, at the places a
# desktop looks for them, and the packages it needs at run time.
#   packaging/check-deb.sh BUILD-DIR
# CPACK names the cpack program when it is not on PATH.
set -eu
build=$(cd "$1" && pwd)
cpack=${CPACK:-cpack}
here=$(cd "$(dirname "$0")" && pwd)
app_id=org.example.varnhlot3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# -B keeps the package and cpack's staging tree out of the build folder, so
# two runs (or a developer's own cpack) cannot trip over each other.
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
fi
set -- "$work"/out/*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "FAIL: expected one .deb, found: $*"
    exit 1
fi
deb=$1
echo "package: $(basename "$deb")"

arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "varnhlot3_3.0.0_${arch}.deb" ] || fail "file name $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = varnhlot3 ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = 3.0.0 ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

# The regular files, exactly: a missing one breaks the desktop integration,
# an extra one (a header, a static library, a test program) should not ship.
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$work/files"
{
    echo usr/bin/varnhlot3
    echo usr/bin/varnhlot3-thumbnailer
    echo usr/libexec/varnhlot3/varnhlot3
    echo "usr/share/thumbnailers/$app_id.thumbnailer"
    echo "usr/share/applications/$app_id.desktop"
    echo "usr/share/metainfo/$app_id.metainfo.xml"
    echo "usr/share/mime/packages/$app_id.xml"
    echo usr/share/doc/varnhlot3/copyright
    for size in 16 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/varnhlot3.png"
    done
} | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/files" >"$work/files.diff"; then
    fail "file list differs from the expected one (- missing, + unexpected):"
    sed -n '3,$p' "$work/files.diff"
fi
for program in varnhlot3 varnhlot3-thumbnailer; do
    dpkg-deb -c "$deb" | awk -v path="./usr/bin/$program" '$6 == path { print $1 }' | grep -q '^-rwxr-xr-x$' \
        || fail "usr/bin/$program is not an executable with mode 755"
done

# Depends by package name, versions dropped.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/[[:space:]]//g' | sed '/^$/d' | sort -u >"$work/depends"
for pkg in libqt6core6 libqt6gui6 libqt6widgets6 libdeflate0 fonts-ipafont-gothic qt6-translations-l10n; do
    grep -qx "$pkg" "$work/depends" || fail "Depends lacks $pkg"
done

# Qt's Wayland plugin comes along where recommended packages are installed
# (apt's default) and stays out where they are not.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
echo "$recommends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/[[:space:]]//g' | grep -qx qt6-wayland \
    || fail "Recommends lacks qt6-wayland"
if echo "$depends" | grep -q qt6-wayland; then
    fail "qt6-wayland is in Depends; it is only recommended"
fi

# Unpacked, the tree must hold together for a software centre: the metainfo
# names a desktop file that is there and valid.
dpkg-deb -x "$deb" "$work/root"
if ! appstreamcli validate-tree --no-net --strict "$work/root" >"$work/tree.log" 2>&1; then
    cat "$work/tree.log"
    fail "appstreamcli validate-tree on the unpacked package"
fi
for size in 16 32 48 64 128 256; do
    png="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/varnhlot3.png"
    [ -f "$png" ] || continue
    file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "icon ${size}x${size} is $(file -b "$png")"
done
cmp -s "$here/$app_id.desktop" "$work/root/usr/share/applications/$app_id.desktop" \
    || fail "the packaged desktop file is not packaging/$app_id.desktop"
cmp -s "$here/$app_id.mime.xml" "$work/root/usr/share/mime/packages/$app_id.xml" \
    || fail "the packaged file type is not packaging/$app_id.mime.xml"
cmp -s "$here/$app_id.thumbnailer" "$work/root/usr/share/thumbnailers/$app_id.thumbnailer" \
    || fail "the packaged thumbnailer entry is not packaging/$app_id.thumbnailer"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package checks passed"
