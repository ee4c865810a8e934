#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package from a configured and built tree, or takes one
# built from it, and checks what a user and a distribution get from it:
# exactly the files the editor needs, at the places a desktop looks for
# them, the packages it needs at run time, one version throughout, no
# error or warning from lintian, manual pages that man renders and that
# name the same options as --help, a bash completion that completes them,
# a metainfo that appstreamcli takes, the README and docs/ with the example
# stage, an icon for stage files, and programs on the shared C++ runtime.
#   packaging/check-deb.sh BUILD-DIR [PACKAGE.deb]
# CPACK names the cpack program when it is not on PATH (build-deb.sh).
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
app_id=org.example.varnhlot3
stage_icon=application-x-varnhlot3-stage
doc=usr/share/doc/varnhlot3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

missing=""
for tool in lintian:lintian man:man-db appstreamcli:appstream mandoc:mandoc; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool#*:}"
done
[ -f /usr/share/bash-completion/bash_completion ] || missing="$missing bash-completion"
if [ -n "$missing" ]; then
    echo "FAIL: missing tools: apt-get install$missing"
    exit 1
fi

if [ $# -ge 2 ]; then
    deb=$2
else
    sh "$here/build-deb.sh" "$build" "$work/out" || exit 1
    deb=$(echo "$work"/out/*.deb)
fi
echo "package: $(basename "$deb")"

# One version: the package's is the one --version, the metainfo and the
# manual pages give.
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "varnhlot3_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = varnhlot3 ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
echo "$version" | grep -qE '^[0-9]+\.[0-9]+\.[0-9]+$' || fail "Version: $version"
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
    echo $doc/copyright
    echo $doc/changelog.gz
    echo $doc/README.md
    for page in "$source_dir"/docs/*.md "$source_dir"/docs/*.png; do
        echo "$doc/docs/$(basename "$page")"
    done
    echo $doc/examples/example-stage.st2
    echo usr/share/man/man1/varnhlot3.1.gz
    echo usr/share/man/man1/varnhlot3-thumbnailer.1.gz
    echo usr/share/bash-completion/completions/varnhlot3
    for size in 16 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/varnhlot3.png"
        echo "usr/share/icons/hicolor/${size}x${size}/mimetypes/$stage_icon.png"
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
for pkg in libqt6core6 libqt6gui6 libqt6widgets6 libdeflate0 fonts-ipafont-gothic; do
    grep -qx "$pkg" "$work/depends" || fail "Depends lacks $pkg"
done

# Qt's Wayland plugin and Qt's Japanese texts come along where recommended
# packages are installed (apt's default) and stay out where they are not:
# the editor runs without either.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
echo "$recommends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/[[:space:]]//g' >"$work/recommends"
for pkg in qt6-wayland qt6-translations-l10n; do
    grep -qx "$pkg" "$work/recommends" || fail "Recommends lacks $pkg"
    if grep -qx "$pkg" "$work/depends"; then
        fail "$pkg is in Depends; it is only recommended"
    fi
done

# lintian as a distribution runs it, every tag shown; an error or a warning
# fails. Its notice about running as root is no tag.
# Its scratch files go where ours do: it leaves some behind.
TMPDIR=$work lintian --pedantic --display-info "$deb" >"$work/lintian.log" 2>&1 || true
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" | sed 's/^/  lintian: /'
if grep -qE '^[EW]: ' "$work/lintian.log"; then
    fail "lintian --pedantic reports errors or warnings"
elif grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" | grep -qvE '^[IPXON]: '; then
    fail "lintian said something that is no tag"
fi
# An override that nothing needs any more hides the tag the day it is back.
if grep -q ': unused-override ' "$work/lintian.log"; then
    fail "lintian overrides a tag that it no longer reports"
fi
# A Release tree is built with the distribution's hardening flags.
if grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" && grep -q ': hardening-' "$work/lintian.log"; then
    fail "a Release build's package lacks the distribution's hardening"
fi

# Unpacked, the tree must hold together for a software centre: the metainfo
# valid (validate-tree --strict validates it as validate --strict does, infos
# included) and naming a desktop file that is there and valid.
dpkg-deb -x "$deb" "$work/root"
root=$work/root
"$root/usr/bin/varnhlot3" --version </dev/null >"$work/version" 2>&1 || true
"$root/usr/bin/varnhlot3" --help </dev/null >"$work/help" 2>&1 || true
[ "$(head -n 1 "$work/version")" = "varnhlot3 $version" ] || fail "--version says '$(head -n 1 "$work/version")', the package $version"
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
grep -q '<lang>ja</lang>' "$metainfo" || fail "the metainfo does not say the program is in Japanese"
if ! appstreamcli validate-tree --no-net --strict --pedantic "$work/root" >"$work/tree.log" 2>&1; then
    cat "$work/tree.log"
    fail "appstreamcli validate-tree on the unpacked package"
fi
for size in 16 32 48 64 128 256; do
    for png in "apps/varnhlot3.png" "mimetypes/$stage_icon.png"; do
        png=$root/usr/share/icons/hicolor/${size}x${size}/$png
        [ -f "$png" ] || continue
        file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "icon ${png#"$root"/} is $(file -b "$png")"
    done
done
# A stage file is shown with its own icon, which the file type names.
grep -q "<icon name=\"$stage_icon\"/>" "$root/usr/share/mime/packages/$app_id.xml" \
    || fail "the stage file type does not name the icon $stage_icon"
# The software centre's pictures are those of docs/, named the same at the
# home page, the main window first; the contact is the address for reports.
homepage=$(dpkg-deb -f "$deb" Homepage)
sed -n 's|.*<image type="source"[^>]*>\(.*\)</image>.*|\1|p' "$metainfo" >"$work/screenshots"
[ "$(head -n 1 "$work/screenshots")" = "${homepage}docs/main-window.png" ] \
    || fail "the first screenshot is '$(head -n 1 "$work/screenshots")', not the main window's"
while IFS= read -r url; do
    case $url in
    "${homepage}docs/"*) [ -f "$root/$doc/docs/${url#"${homepage}docs/"}" ] || fail "screenshot $url is no picture of docs/" ;;
    *) fail "screenshot $url is not under the home page's docs/" ;;
    esac
done <"$work/screenshots"
[ "$(grep -c '<caption xml:lang="ja">' "$metainfo")" -eq "$(wc -l <"$work/screenshots")" ] \
    || fail "a screenshot has no Japanese caption"
grep -q "<update_contact>$(sed -n 's/^Report bugs to: //p' "$work/help")</update_contact>" "$metainfo" \
    || fail "the metainfo's update_contact is not the address --help gives for reports"

# The README and the pages with their pictures as in the source, and the
# example stage one that --check takes.
for page in "$source_dir"/README.md "$source_dir"/docs/*.md "$source_dir"/docs/*.png; do
    page=${page#"$source_dir"/}
    [ -f "$root/$doc/$page" ] || continue
    cmp -s "$source_dir/$page" "$root/$doc/$page" || fail "$doc/$page is not the source's $page"
done
cmp -s "$source_dir/docs/example-stage.st2" "$root/$doc/examples/example-stage.st2" \
    || fail "$doc/examples/example-stage.st2 is not docs/example-stage.st2"
if "$root/usr/bin/varnhlot3" --check --strict "$root/$doc/examples/example-stage.st2" </dev/null >"$work/example.log" 2>&1; then
    echo "the example stage passes --check --strict"
else
    sed 's/^/  /' "$work/example.log"
    fail "the example stage fails --check --strict"
fi

# Both programs on the C++ runtime the system keeps up to date.
for program in usr/bin/varnhlot3 usr/bin/varnhlot3-thumbnailer; do
    if ldd "$root/$program" | grep -q 'libstdc++\.so\.6 => /'; then
        echo "$program uses the shared libstdc++.so.6"
    else
        fail "$program is not linked with the shared libstdc++.so.6"
    fi
done
cmp -s "$here/$app_id.desktop" "$work/root/usr/share/applications/$app_id.desktop" \
    || fail "the packaged desktop file is not packaging/$app_id.desktop"
cmp -s "$here/$app_id.mime.xml" "$work/root/usr/share/mime/packages/$app_id.xml" \
    || fail "the packaged file type is not packaging/$app_id.mime.xml"
cmp -s "$here/$app_id.thumbnailer" "$work/root/usr/share/thumbnailers/$app_id.thumbnailer" \
    || fail "the packaged thumbnailer entry is not packaging/$app_id.thumbnailer"

# The manual pages, rendered by man as `man varnhlot3` shows them once the
# package is installed: without a warning from groff, each with its name,
# and without a remark from mandoc's lint, style included, as Debian's
# checks read them. Words are not hyphenated here, so that no option is cut
# at a line end.
for page in varnhlot3 varnhlot3-thumbnailer; do
    file=$root/usr/share/man/man1/$page.1.gz
    [ -f "$file" ] || continue
    if ! mandoc -Tlint -W style "$file" >"$work/$page.lint" 2>&1; then
        sed "s|$root/||; s/^/  /" "$work/$page.lint"
        fail "mandoc -Tlint $page.1.gz"
    fi
    if ! MANWIDTH=80 MANROFFOPT=-rHY=0 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.err" || [ -s "$work/$page.err" ]; then
        sed 's/^/  /' "$work/$page.err"
        fail "man -l $page.1.gz"
    fi
    grep -q "^ *$page - " "$work/$page.txt" || fail "$page(1) has no NAME line for $page"
done
# `man varnhlot3` leads to the installed README and the example stage.
for path in /$doc/README.md /$doc/examples/example-stage.st2; do
    grep -q "^ *$path\$" "$work/varnhlot3.txt" || fail "varnhlot3(1) does not name $path under FILES"
done

# The options each manual page gives in its SYNOPSIS and OPTIONS are those
# its program's usage names, both ways. Options are words that start with -
# or -- and a letter, and -- itself.
options() {
    tr -s ' \t,;()[]|' '\n' | sed 's/\.$//' | grep -xE -e '--?[a-z][a-z-]*' -e '--' | sort -u
}
same_options() { # program, the arguments that show its usage (left in $work/PROGRAM.usage)
    program=$1
    shift
    "$root/usr/bin/$program" "$@" </dev/null >"$work/$program.usage" 2>&1 || true
    options <"$work/$program.usage" >"$work/$program.usage-options"
    awk '/^[A-Z]/ { inside = ($0 == "SYNOPSIS" || $0 == "OPTIONS") } inside' "$work/$program.txt" 2>/dev/null \
        | options >"$work/$program.man-options"
    if [ ! -s "$work/$program.usage-options" ] \
        || ! diff "$work/$program.usage-options" "$work/$program.man-options" >"$work/options.diff"; then
        sed "s/^</  only in $program $*:/; s/^>/  only in $program(1):/" "$work/options.diff" | grep '^  only'
        fail "the options of $program(1) differ from those of $program $*"
    else
        echo "$program(1) and $program $* name the same options: $(tr '\n' ' ' <"$work/$program.usage-options")"
    fi
}
same_options varnhlot3 --help
# The thumbnailer's usage is the line it prints when called wrongly.
same_options varnhlot3-thumbnailer

# Where to report bugs and the home page: each manual page's REPORTING BUGS
# is what --help ends with.
tail -n 2 "$work/varnhlot3.usage" >"$work/help-end"
for page in varnhlot3 varnhlot3-thumbnailer; do
    awk '/^[A-Z]/ { inside = ($0 == "REPORTING BUGS"); next } inside' "$work/$page.txt" 2>/dev/null \
        | sed 's/^ *//; /^$/d' >"$work/$page.bugs"
    if [ -s "$work/help-end" ] && cmp -s "$work/help-end" "$work/$page.bugs"; then
        echo "$page(1) reports bugs as --help does: $(paste -s -d ' ' "$work/help-end")"
    else
        diff "$work/help-end" "$work/$page.bugs" | sed 's/^/  /'
        fail "REPORTING BUGS of $page(1) is not the end of varnhlot3 --help"
    fi
done

# The bash completion, loaded by bash-completion as an interactive shell
# would, asked what follows a command line in a folder of a stage, a picture,
# a text file and a subfolder.
mkdir -p "$work/folder/sub"
touch "$work/folder/a.st2" "$work/folder/b.png" "$work/folder/notes.txt"
completion=$root/usr/share/bash-completion/completions/varnhlot3
completes() { # expected words (space-separated) | the words typed, the last one being completed
    expected=$1
    shift
    got=$(cd "$work/folder" && bash -c '
        . /usr/share/bash-completion/bash_completion
        . "$1"
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _varnhlot3 varnhlot3 "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" varnhlot3 "$@" 2>/dev/null | sort | tr '\n' ' ')
    if [ "$got" = "$expected " ]; then
        echo "completes 'varnhlot3 $*' with: $expected"
    else
        fail "completion of 'varnhlot3 $*': '$got', not '$expected'"
    fi
}
completes "-- --check --help --render --roles --strict --text --version" --
completes "-- --help --roles --strict --version" --check --
completes "--size" --render --s
# - is standard input for a command's FILE, once, and before --; it is no
# stage for the editor itself.
completes "a.st2 sub" ""
completes "- a.st2 sub" --check a.st2 ""
completes "- a.st2 sub" --text ""
completes "- a.st2 sub" --render ""
completes "a.st2 sub" --check - ""
completes "a.st2 sub" --check -- ""
completes "a.st2 sub" --text a.st2 ""
completes "- b.png sub" --render a.st2 ""
completes "- b.png sub" --render - ""
completes "-" --render a.st2 -
completes "- -- --help --roles --strict --version" --check a.st2 -
completes "-- --help --roles --strict --version" --check - -
completes "b.png" --render a.st2 b
completes "a.st2" -- a
completes "- b.png sub" --render --size 64 a.st2 ""
completes "" --render --size ""

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package checks passed"
