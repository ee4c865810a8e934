#!/bin/sh
# SPDX-License-Identifier: MIT
# Every link between the README and the pages of docs/ leads somewhere: a
# file that is there and, after a #, a heading of that file (named as a
# Markdown viewer names it: lower case, spaces as dashes, other punctuation
# dropped). Links to the web are left alone. Given the Debian package, the
# same of the README and docs/ it installs into /usr/share/doc/varnhlot3/.
#   docs_links_test.sh SOURCE-DIR | PACKAGE.deb
set -u
. "$(dirname "$0")/scratch.sh"
case $1 in
*.deb)
    dpkg-deb -x "$1" "$work/root" || exit 1
    source_dir=$work/root/usr/share/doc/varnhlot3
    ;;
*) source_dir=$(cd "$1" && pwd) ;;
esac

# anchors FILE: the anchor of each heading of FILE, one a line.
anchors() {
    awk '/^```/ { fence = !fence; next } !fence && /^#+ / { sub(/^#+ /, ""); print }' "$1" \
        | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

checked=0
for page in "$source_dir/README.md" "$source_dir"/docs/*.md; do
    [ -f "$page" ] || continue
    name=${page#"$source_dir"/}
    # Links outside code blocks and spans.
    awk '/^```/ { fence = !fence; next } !fence' "$page" | sed 's/`[^`]*`//g' \
        | grep -o '\]([^)]*)' | sed 's/^](//; s/)$//' >"$work/links"
    while IFS= read -r link; do
        case $link in
        http://* | https://* | mailto:*) continue ;;
        esac
        file=${link%%#*}
        anchor=""
        case $link in *"#"*) anchor=${link#*#} ;; esac
        target=$page
        [ -n "$file" ] && target=$(dirname "$page")/$file
        checked=$((checked + 1))
        if [ ! -e "$target" ]; then
            fail "$name links to $link, which is not there"
        elif [ -n "$anchor" ] && ! anchors "$target" | grep -qx -- "$anchor"; then
            fail "$name links to $link, but ${target#"$source_dir"/} has no heading #$anchor"
        fi
    done <"$work/links"
done
[ "$checked" -gt 0 ] || fail "no links found in README.md and docs/"
echo "$checked links checked"

finish
