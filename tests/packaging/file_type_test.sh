#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the built tree into a temporary prefix, builds the MIME and desktop
# databases there as a package install does, and asks xdg-mime, as a file
# manager's "open" would, what a stage file is and which program opens it.
# Only the temporary prefix and a fresh copy of the standard type list are on
# the search paths: nothing installed on this machine can answer for the
# tree under test.
#   file_type_test.sh BUILD-DIR
# CMAKE names the cmake program when it is not on PATH.
set -u
build=$1
cmake=${CMAKE:-cmake}
app_id=org.example.varnhlot3
stage_type=application/x-varnhlot3-stage

missing=""
need() { # tool, Debian package
    command -v "$1" >/dev/null 2>&1 || missing="$missing $2"
}
need update-mime-database shared-mime-info
need update-desktop-database desktop-file-utils
need xdg-mime xdg-utils
# xdg-mime outside a known desktop asks `mimetype`, and without it falls
# back on file(1), which knows nothing of the MIME database.
need mimetype libfile-mimeinfo-perl
need gio libglib2.0-bin
. "$(dirname "$0")/installedtree.sh"

# The standard types (text/plain and the rest) from shared-mime-info's own
# list, so that the stage type is seen next to them as on a real desktop,
# but without whatever other packages of this machine have added.
system=$work/system
mkdir -p "$system/mime/packages" "$system/applications"
cp /usr/share/mime/packages/freedesktop.org.xml "$system/mime/packages/"

# A user with nothing of their own, in no desktop session.
use_private_home
mkdir -p "$work/xdg-config"
export XDG_CONFIG_DIRS="$work/xdg-config"
export XDG_DATA_DIRS="$prefix/share:$system"
unset XDG_MENU_PREFIX DESKTOP_SESSION DESKTOP \
    KDE_FULL_SESSION KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID MATE_DESKTOP_SESSION_ID LXQT_SESSION_CONFIG
# gio looks at local files itself instead of asking a gvfs daemon.
export GIO_USE_VFS=local
# The databases are thrown away afterwards: no need to sync them to disk.
export PKGSYSTEM_ENABLE_FSYNC=0

run() { # what, command...: runs a database tool, failing loudly
    what=$1
    shift
    if ! "$@" >"$work/tool.log" 2>&1; then
        cat "$work/tool.log"
        fail "$what"
    fi
}
run "update-mime-database on the standard types" update-mime-database "$system/mime"
if [ ! -d "$prefix/share/mime/packages" ]; then
    fail "cmake --install put nothing into share/mime/packages"
    mkdir -p "$prefix/share/mime/packages"
fi
run "update-mime-database on the installed tree" update-mime-database "$prefix/share/mime"
run "update-desktop-database on the installed tree" update-desktop-database "$prefix/share/applications"

cache=$prefix/share/applications/mimeinfo.cache
grep -qx "$stage_type=$app_id.desktop;" "$cache" 2>/dev/null \
    || fail "update-desktop-database did not list $app_id.desktop for $stage_type in mimeinfo.cache"

# A stage as the editor writes it: the default map, best score 0, CR LF.
mkdir "$work/files"
awk 'BEGIN {
    for (r = 0; r < 22; r++) for (c = 0; c < 22; c++)
        printf "%d", (r == 0 || r == 21 || c == 0 || c == 21) ? 4 : 3
    printf "0\r\n"
}' >"$work/files/stage.st2"
cp "$work/files/stage.st2" "$work/files/OLD STAGE.ST2"
echo "notes on a stage" >"$work/files/notes.txt"

# xdg-mime asks a different tool on each desktop: gio on GNOME and its
# relatives, `mimetype` elsewhere. Both read the shared MIME database.
for desktop in X-Generic GNOME; do
    while IFS='|' read -r file expected; do
        got=$(XDG_CURRENT_DESKTOP=$desktop xdg-mime query filetype "$work/files/$file" 2>&1)
        if [ "$got" = "$expected" ]; then
            echo "ok ($desktop): $file is $got"
        else
            fail "($desktop) xdg-mime query filetype '$file' gave '$got', expected $expected"
        fi
    done <<EOF
stage.st2|$stage_type
OLD STAGE.ST2|$stage_type
notes.txt|text/plain
EOF
    got=$(XDG_CURRENT_DESKTOP=$desktop xdg-mime query default "$stage_type" 2>&1)
    if [ "$got" = "$app_id.desktop" ]; then
        echo "ok ($desktop): $stage_type opens with $got"
    else
        fail "($desktop) xdg-mime query default $stage_type gave '$got', expected $app_id.desktop"
    fi
done

# The icon a file manager gives a stage until it has a thumbnail: the
# file type's own, which the installed icon theme has, not the program's.
icon=$(gio info -a standard::icon "$work/files/stage.st2" 2>&1 | sed -n 's/^ *standard::icon: //p' | cut -d, -f1)
if [ -n "$icon" ] && [ -f "$prefix/share/icons/hicolor/48x48/mimetypes/$icon.png" ]; then
    echo "ok: a stage's icon is $icon, from share/icons/hicolor/*/mimetypes"
else
    fail "a stage's icon is '$icon', which is not in share/icons/hicolor/48x48/mimetypes"
fi

finish
