#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the built tree into a temporary prefix and asks a real thumbnail
# service for thumbnails of stage files, as a file manager does: XFCE's
# tumblerd on a private D-Bus session, with only the temporary prefix (and
# the system's own data, for tumbler's plugins) on the search paths. A good
# stage must get a 128 x 128 thumbnail in the cache showing its cells; a
# broken one must get none.
#   thumbnail_test.sh BUILD-DIR
# CMAKE names the cmake program when it is not on PATH.
set -u
build=$1
cmake=${CMAKE:-cmake}
stage_type=application/x-varnhlot3-stage

missing=""
need() { # tool, Debian package
    command -v "$1" >/dev/null 2>&1 || missing="$missing $2"
}
need dbus-run-session dbus
need dbus-monitor dbus
need gdbus libglib2.0-bin
need gio libglib2.0-bin
need update-mime-database shared-mime-info
need convert imagemagick
for dir in /usr/lib/*/tumbler-1 /usr/lib/tumbler-1; do
    [ -x "$dir/tumblerd" ] && tumbler_found=yes
done
[ "${tumbler_found:-}" = yes ] || missing="$missing tumbler"
. "$(dirname "$0")/installedtree.sh"
# File managers start the thumbnailer for every stage they show: it loads
# no Qt, nor the ICU under it, whose loading would take most of its time.
loaded=$(ldd "$prefix/bin/varnhlot3-thumbnailer" | grep -i -E 'libQt|libicu' | tr -s ' \t\n' ' ')
[ -z "$loaded" ] || fail "the installed thumbnailer loads$loaded"
PKGSYSTEM_ENABLE_FSYNC=0 update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 \
    || { cat "$work/mime.log"; fail "update-mime-database on the installed tree"; }

# Stage files as a file manager finds them. The good one has one cell of
# every chip code in row 10, a pillar in the top-left corner and a spring in
# the bottom-right one, so a picture turned or mirrored shows.
mkdir "$work/files"
awk 'BEGIN {
    for (r = 0; r < 22; r++) for (c = 0; c < 22; c++) {
        code = (r == 0 || r == 21 || c == 0 || c == 21) ? 4 : 3
        if (r == 10 && c >= 6 && c <= 15) code = c - 6
        if (r == 0 && c == 0) code = 9
        if (r == 21 && c == 21) code = 6
        printf "%d", code
    }
    printf "0\r\n"
}' >"$work/files/good.st2"
# Broken at character 100, as a hand-edited file may be.
head -c 99 "$work/files/good.st2" >"$work/files/broken.st2"
printf 'x' >>"$work/files/broken.st2"
tail -c +101 "$work/files/good.st2" >>"$work/files/broken.st2"
# The good stage again, named as an archive made on Japanese Windows leaves
# it: "ステージ1.st2" in CP932 bytes, no UTF-8. Its URI carries the bytes
# percent-encoded, as a file manager makes it.
cp932_name=$(printf '\203X\203e\201[\203W1.st2')
cp "$work/files/good.st2" "$work/files/$cp932_name"
cp932_uri="file://$work/files/%83X%83e%81%5B%83W1.st2"
printf '%s\t%s\n' good.st2 "file://$work/files/good.st2" broken.st2 "file://$work/files/broken.st2" \
    "$cp932_name" "$cp932_uri" >"$work/queue.list"

# The user, the file manager and the session bus know only the temporary
# prefix; dbus-daemon hands this environment to the tumblerd it starts.
use_private_home
export XDG_DATA_DIRS="$prefix/share:/usr/share"
export PATH="$prefix/bin:$PATH"
export GIO_USE_VFS=local

uri() { echo "file://$work/files/$1"; }
cached() { # URI: the normal-size thumbnail a file manager looks for
    echo "$XDG_CACHE_HOME/thumbnails/normal/$(printf '%s' "$1" | md5sum | cut -d' ' -f1).png"
}

# What a file manager does: take each file's type from the MIME database,
# queue the files with those types and wait for the service to finish.
cat >"$work/session.sh" <<'SESSION'
set -u
work=$1
dbus-monitor --session "type='signal',interface='org.freedesktop.thumbnails.Thumbnailer1'" \
    >"$work/signals.log" 2>&1 &
monitor=$!
# The monitor must be listening before the request goes out: it reports
# losing its bus name once it has become a monitor.
for _ in $(seq 100); do
    grep -q 'member=NameLost' "$work/signals.log" && break
    sleep 0.1
done
uris="" types=""
tab=$(printf '\t')
while IFS=$tab read -r file uri; do
    type=$(gio info -a standard::content-type "$work/files/$file" | sed -n 's/^ *standard::content-type: //p')
    echo "$file: $type" >>"$work/types.log"
    uris="$uris${uris:+, }'$uri'"
    types="$types${types:+, }'$type'"
done <"$work/queue.list"
# Every argument typed: until the service is up, gdbus cannot look its
# method's types up and would send a bare 0 as an int32, which the service
# refuses.
# The service is started by this call; on a busy machine it may take longer
# to answer than gdbus's 25 s.
gdbus call --session --timeout 90 --dest org.freedesktop.thumbnails.Thumbnailer1 \
    --object-path /org/freedesktop/thumbnails/Thumbnailer1 \
    --method org.freedesktop.thumbnails.Thumbnailer1.Queue \
    "@as [$uris]" "@as [$types]" "'normal'" "'default'" "uint32 0" \
    >"$work/queue.log" 2>&1 || { kill "$monitor"; exit 1; }
for _ in $(seq 900); do
    grep -q 'member=Finished' "$work/signals.log" && break
    sleep 0.1
done
kill "$monitor"
SESSION
timeout 200 dbus-run-session -- sh "$work/session.sh" "$work" >"$work/session.log" 2>&1

grep -qx "good.st2: $stage_type" "$work/types.log" 2>/dev/null \
    || fail "the MIME database does not call good.st2 $stage_type: $(cat "$work/types.log" 2>/dev/null)"
if ! grep -q 'member=Finished' "$work/signals.log" 2>/dev/null; then
    fail "tumblerd never finished the request"
    sed 's/^/  /' "$work/queue.log" "$work/session.log" "$work/signals.log" 2>/dev/null
fi

# The good stage: a 128 x 128 PNG that tumbler stored with the stage's URI.
thumb=$(cached "$(uri good.st2)")
if [ ! -f "$thumb" ]; then
    fail "no thumbnail of good.st2 at $thumb; the service said:"
    grep -A6 'member=Error' "$work/signals.log" | sed 's/^/  /'
else
    size=$(identify -format '%w x %h' "$thumb")
    [ "$size" = "128 x 128" ] || fail "the thumbnail is $size, not 128 x 128"
    identify -format '%[Thumb::URI]' "$thumb" | grep -qx "$(uri good.st2)" \
        || fail "the thumbnail does not name the stage's URI"

    # Cells' colours against the stage's 440 x 440 map picture (pixel for
    # pixel the map view's, which the editor's tests show) reduced to 128
    # by ImageMagick's own area averaging (-scale).
    varnhlot3 --render "$work/files/good.st2" "$work/map.png" || fail "varnhlot3 --render"
    convert "$work/map.png" -scale '128x128!' "$work/expected.png"
    rgb() { # picture, x, y: "r g b"
        convert "$1" -crop "1x1+$2+$3" -depth 8 -alpha off txt:- \
            | sed -n 's/^0,0: *(\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3/p'
    }
    # Cell (c, r) spans 128 / 22 pixels; its middle is at (c + 0.5) * 128 / 22.
    for cell in "0 0 pillar" "21 21 spring" "6 10 start" "7 10 unlit-stove" "8 10 lit-stove" \
        "9 10 ice" "10 10 snowman" "11 10 kerosene" "12 10 spring" "13 10 hot-water-bottle" \
        "14 10 drop-point" "15 10 pillar" "5 3 ice" "0 12 snowman"; do
        set -- $cell
        x=$(((2 * $1 + 1) * 128 / 44))
        y=$(((2 * $2 + 1) * 128 / 44))
        got=$(rgb "$thumb" "$x" "$y")
        want=$(rgb "$work/expected.png" "$x" "$y")
        # The two round differently, by one level at the most.
        if echo "$got $want" | awk '{ for (i = 1; i <= 3; i++) { d = $i - $(i + 3); if (d > 2 || d < -2) exit 1 } }'; then
            echo "ok: cell ($1, $2), $3: $got"
        else
            fail "cell ($1, $2), $3: the thumbnail has ($got) at ($x, $y), the map reduced has ($want)"
        fi
    done
fi

# The broken stage: no thumbnail, and the service reports the failure.
[ -e "$(cached "$(uri broken.st2)")" ] && fail "broken.st2 got a thumbnail"
grep -A3 'member=Error' "$work/signals.log" | grep -q "$(uri broken.st2)" \
    || fail "the service reported no error for broken.st2"

# The stage named in CP932 bytes: the same thumbnail as its twin's.
cp932_thumb=$(cached "$cp932_uri")
if [ ! -f "$cp932_thumb" ]; then
    fail "no thumbnail of the stage named in CP932 bytes at $cp932_thumb; the service said:"
    grep -A6 'member=Error' "$work/signals.log" | sed 's/^/  /'
elif [ -f "$thumb" ] && [ "$(convert "$cp932_thumb" rgba:- | md5sum)" != "$(convert "$thumb" rgba:- | md5sum)" ]; then
    fail "the thumbnail of the stage named in CP932 bytes differs from good.st2's"
else
    echo "ok: the stage named in CP932 bytes has its thumbnail"
fi

finish
echo "thumbnail checks passed"
