#!/bin/sh
# SPDX-License-Identifier: MIT
# --help, --version and a wrong option answer without a display: printed on
# the right stream, with the right exit code, and no window attempted; Qt's
# own options change none of that. --render - writes a PNG to standard output,
# --text the stage's rows. Then the program at a Unix user's edges: closed
# and full descriptors, memory that runs out, a display that is gone, a
# current folder that is gone, an editor that cannot be started.
#   command_line_test.sh PATH/TO/varnhlot3 PATH/TO/varnhlot3-thumbnailer
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
thumbnailer=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
. "$(dirname "$0")/scratch.sh"

check() { # name, expected exit code, stream that must hold the text (out|err), first line, arguments...
    name=$1 code=$2 stream=$3 first=$4
    shift 4
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" "$@" \
        >"$work/out" 2>"$work/err" </dev/null
    rc=$?
    other=err
    [ "$stream" = err ] && other=out
    problems=""
    [ "$rc" -eq "$code" ] || problems="$problems; exit code $rc, not $code"
    [ "$(head -n 1 "$work/$stream")" = "$first" ] || problems="$problems; first line of std$stream is not '$first'"
    [ -s "$work/$other" ] && problems="$problems; std$other is not empty"
    if [ "$code" -eq 2 ]; then
        [ "$(sed -n '2,$p' "$work/err")" = "Try 'varnhlot3 --help'." ] || problems="$problems; not one line and 'Try 'varnhlot3 --help'.'"
    fi
    if [ -n "$problems" ]; then
        fail "($name)$problems"
        sed 's/^/  stdout: /' "$work/out"
        sed 's/^/  stderr: /' "$work/err"
    else
        echo "ok ($name): $(head -n 1 "$work/$stream")"
    fi
}

check help 0 out "Usage: varnhlot3 [options] [--] [FILE]" --help
check version 0 out "varnhlot3 3.0.0" --version
check "unknown option" 2 err "varnhlot3: unrecognized option '--frobnicate'" --frobnicate
# Every message names the argument as typed; --help answers after any command.
check "a file named with a dash" 2 err "varnhlot3: unrecognized option '-dash.st2'" -dash.st2
check "help after --check" 0 out "Usage: varnhlot3 [options] [--] [FILE]" --check --help
check "help after --render" 0 out "Usage: varnhlot3 [options] [--] [FILE]" --render a.st2 a.png -h
check "two files" 2 err "varnhlot3: extra operand 'b.st2'" a.st2 b.st2
# With a file but no display, the editor says that it needs a display.
needs_display="varnhlot3: this editor needs a graphical desktop, but neither DISPLAY nor WAYLAND_DISPLAY is set (start it from a desktop session, or under Xvfb)."
check "a file without a display" 1 err "$needs_display" some.st2
# Qt's own options are Qt's: taken with or without a file, and no obstacle
# to the answers that need no display.
check "Qt's style option and a file" 1 err "$needs_display" -style fusion some.st2
check "Qt's session option alone" 1 err "$needs_display" -session 10d2f3a_1234
check "Qt's X11 platform named" 1 err "$needs_display" -platform xcb some.st2
check "help among Qt's options" 0 out "Usage: varnhlot3 [options] [--] [FILE]" -reverse -qwindowtitle X --help
check "version among Qt's options" 0 out "varnhlot3 3.0.0" -platform xcb --version
check "Qt's option without its value" 2 err "varnhlot3: option '-style' requires an argument" some.st2 -style
check "unknown option among Qt's" 2 err "varnhlot3: unrecognized option '--frobnicate'" -reverse --frobnicate
# --roles and --strict alone mean --check.
check "--strict alone checks" 1 err "missing.st2: ファイル missing.st2 は開けません. (ファイルがありません)" --strict missing.st2
check "--roles alone checks" 1 err "missing.st2: ファイル missing.st2 は開けません. (ファイルがありません)" --roles missing.st2
check "help after --text" 0 out "Usage: varnhlot3 [options] [--] [FILE]" --text a.st2 --help

# --render - writes the picture to standard output, for a pipe.
printf '%0484d0\r\n' 0 >"$work/s.st2"
kind=$(timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" --render "$work/s.st2" - </dev/null | file -)
case $kind in
*"PNG image data, 440 x 440"*) echo "ok (render to standard output): $kind" ;;
*) fail "(render to standard output): $kind" ;;
esac

# --text: row 0 first, then the best score, and a file that is no stage as
# it is, still with exit status 0.
check "--text of a stage" 0 out "0000000000000000000000" --text "$work/s.st2"
# Its last rows, from that run's output.
text=$(tail -n 2 "$work/out" | tr '\n' /)
printf 'not a stage\n' >"$work/t.st2"
broken=$(timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" --text "$work/t.st2" 2>/dev/null </dev/null)
status=$?
if [ "$text" = "0000000000000000000000/0/" ] && [ "$broken" = "not a stage" ] && [ "$status" -eq 0 ]; then
    echo "ok (--text): the last rows and the best score; a file that is no stage as it is"
else
    fail "(--text): ends with '$text', not '0000000000000000000000/0/'; no stage gave '$broken' and $status"
fi
# Appended to itself: refused, as output onto the input always is, and the
# file left as it was.
timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin" --text "$work/t.st2" \
    >>"$work/t.st2" 2>"$work/err" </dev/null
status=$?
if [ "$status" -eq 1 ] && [ "$(cat "$work/t.st2")" = "not a stage" ] \
    && [ "$(tail -n 1 "$work/err")" = "-: 標準出力に書き込めません. (読み込むステージと同じファイルです)" ]; then
    echo "ok (--text appended to its own file): refused"
else
    fail "(--text appended to its own file): status $status, $(head -c 100 "$work/t.st2"), $(cat "$work/err")"
fi
# Only '-' itself is standard output: a one-letter OUT is a file.
(cd "$work" && timeout 20 "$bin" --render s.st2 a >"$work/out" 2>&1 </dev/null)
if [ ! -s "$work/out" ] && file "$work/a" | grep -q "PNG image data, 440 x 440"; then
    echo "ok (--render to a one-letter name): the file a"
else
    fail "(--render to a one-letter name): $(file "$work/a"); printed $(head -c 100 "$work/out" | od -c | head -n 2)"
fi

# '-' is standard input, read to its end: a stage from a pipe, as git show
# gives one, and all of a long input that is no stage.
rows=$(printf '%0484d0\r\n' 0 | timeout 20 "$bin" --text - 2>&1 | tail -n 2 | tr '\n' /)
seq 1 100000 >"$work/long"
seq 1 100000 | timeout 20 "$bin" --text - 2>/dev/null >"$work/copy"
if [ "$rows" = "0000000000000000000000/0/" ] && cmp -s "$work/long" "$work/copy"; then
    echo "ok (--text -): a stage from a pipe, and a long input that is no stage whole"
else
    fail "(--text -): ends with '$rows'; $(wc -c <"$work/copy") of $(wc -c <"$work/long") bytes copied"
fi

# The program at the edges. Each row: a name, the exit status, the whole of
# standard error (one line), and a shell command run in the scratch folder,
# with the program as $bin and the thumbnailer as $thumbnailer, no display.
edge() {
    name=$1 code=$2 line=$3 script=$4
    (cd "$work/edges" && timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
        bin="$bin" thumbnailer="$thumbnailer" sh -c "$script") >"$work/out" 2>"$work/err" </dev/null
    rc=$?
    problems=""
    [ "$rc" -eq "$code" ] || problems="$problems; exit code $rc, not $code"
    [ "$(cat "$work/err")" = "$line" ] || problems="$problems; standard error is not '$line'"
    [ "$(wc -l <"$work/err")" -eq 1 ] || problems="$problems; not one line on standard error"
    if [ -n "$problems" ]; then
        fail "($name)$problems"
        sed 's/^/  stdout: /' "$work/out"
        sed 's/^/  stderr: /' "$work/err"
    else
        echo "ok ($name): $line"
    fi
}
mkdir "$work/edges"
cp "$work/s.st2" "$work/edges/s.st2"
cannot_write="-: 標準出力に書き込めません."
# A closed standard output stays closed to writes: the stage opened is not
# taken for it, and nothing vanishes into a stand-in with status 0.
edge "--text with standard output closed" 1 "$cannot_write (ファイルを書き込み用に開けていません)" \
    '"$bin" --text s.st2 >&-'
edge "--help with standard output closed" 1 "$cannot_write (ファイルを書き込み用に開けていません)" \
    '"$bin" --help >&-'
edge "--check with standard input closed" 1 "-: 標準入力を読み込めません. (ファイルを読み込み用に開けていません)" \
    '"$bin" --check s.st2 - <&-'
# Every command's output is checked.
edge "--help into a full disk" 1 "$cannot_write (ディスクに空きがありません)" '"$bin" --help >/dev/full'
edge "--version into a full disk" 1 "$cannot_write (ディスクに空きがありません)" '"$bin" --version >/dev/full'
# Memory that runs out: one line and status 1, not an abort, and no file
# half made (nothing but the stage in the folder).
if [ -n "${VARNHLOT_SANITIZED:-}" ]; then
    echo "skip (out of memory): the sanitizers' runtime needs more address space than the limit"
else
    edge "--render out of memory" 1 "varnhlot3: メモリーが足りません" \
        'ulimit -v 30000; "$bin" --render --size 2200 s.st2 big.png; status=$?; [ "$(ls)" = s.st2 ] || echo left: $(ls) >&2; exit $status'
    edge "the thumbnailer out of memory" 1 "varnhlot3-thumbnailer: メモリーが足りません" \
        'ulimit -v 30000; "$thumbnailer" --size 2200 s.st2 big.png; status=$?; [ "$(ls)" = s.st2 ] || echo left: $(ls) >&2; exit $status'
fi
# A display that is not there: one line naming it, before Qt's four and
# an abort, whichever way the platform is chosen. XDG_RUNTIME_DIR is the
# scratch folder, where no Wayland compositor listens.
no_x="varnhlot3: cannot open display :97 (no X server there accepts a connection)"
no_wayland="varnhlot3: cannot open Wayland display gone-0 (No such file or directory)"
edge "a display that is not there" 1 "$no_x" 'DISPLAY=:97 "$bin" s.st2'
edge "a display that is not there, X11 asked for" 1 "$no_x" 'DISPLAY=:97 QT_QPA_PLATFORM=xcb "$bin" s.st2'
edge "a display that is not there, by -display" 1 "$no_x" '"$bin" -display :97 s.st2'
# Qt takes a platform's name in any case.
edge "a display that is not there, X11 asked for in capitals" 1 "$no_x" \
    'DISPLAY=:97 QT_QPA_PLATFORM=XCB "$bin" s.st2'
edge "a dangling Wayland display alone" 1 "$no_wayland; DISPLAY is not set" \
    'WAYLAND_DISPLAY=gone-0 XDG_RUNTIME_DIR=$PWD "$bin" s.st2'
edge "a dangling Wayland display, Wayland asked for" 1 "$no_wayland" \
    'WAYLAND_DISPLAY=gone-0 XDG_RUNTIME_DIR=$PWD "$bin" -platform wayland s.st2'
edge "neither display there" 1 "$no_wayland; ${no_x#varnhlot3: }" \
    'DISPLAY=:97 WAYLAND_DISPLAY=gone-0 XDG_RUNTIME_DIR=$PWD "$bin" s.st2'
# A current folder that is gone: a relative FILE has nowhere to be found.
edge "a relative FILE in a removed folder" 1 \
    "varnhlot3: cannot open 's.st2': the current folder cannot be found (it may have been removed)" \
    'mkdir gone && cd gone && rmdir ../gone && "$bin" s.st2'
# The editor that cannot be started, beside a copy of the program: 127 as
# the shell says of a missing program, 126 of one that cannot be run.
mkdir -p "$work/edges/bin" "$work/edges/libexec/varnhlot3"
cp "$bin" "$work/edges/bin/varnhlot3"
editor_place="$work/edges/bin/../libexec/varnhlot3/varnhlot3"
edge "no editor beside it" 127 "varnhlot3: cannot start the editor $editor_place: No such file or directory" \
    'bin/varnhlot3 s.st2'
edge "an editor that may not be run" 126 "varnhlot3: cannot start the editor $editor_place: Permission denied" \
    'printf x >libexec/varnhlot3/varnhlot3; chmod 644 libexec/varnhlot3/varnhlot3; bin/varnhlot3 s.st2'
edge "an editor that is no program" 126 "varnhlot3: cannot start the editor $editor_place: Exec format error" \
    'printf "\001\002" >libexec/varnhlot3/varnhlot3; chmod 755 libexec/varnhlot3/varnhlot3; bin/varnhlot3 s.st2'
# Faults the system makes, through strace.
if [ -n "${VARNHLOT_SANITIZED:-}" ]; then
    echo "skip (faults through strace): the sanitizers' runtime does not run under ptrace"
elif command -v strace >/dev/null; then
    edge "no /proc/self/exe" 127 \
        "varnhlot3: cannot find the program's own place, /proc/self/exe: No such file or directory" \
        'strace -f -o /dev/null -e inject=readlink,readlinkat:error=ENOENT "$bin" s.st2'
    # Where a file system reports a failed write: at the close. The close
    # of descriptor 1 is found by its place among the program's closes.
    edge "standard output that fails as it closes" 1 "$cannot_write (入出力エラーです)" \
        'strace -o ../closes -e trace=close "$bin" --version >/dev/null
        n=$(grep -n "^close(1)" ../closes | cut -d: -f1)
        [ -n "$n" ] || { echo "standard output is never closed" >&2; exit 0; }
        strace -o /dev/null -e inject=close:error=EIO:when=$n "$bin" --version >/dev/null'
else
    fail "(faults through strace): strace not found: apt-get install strace"
fi
# --text of a file that cannot be opened fails; git always hands over one
# that can.
edge "--text of a missing file" 1 "missing.st2: ファイル missing.st2 は開けません. (ファイルがありません)" \
    '"$bin" --text missing.st2'

# GNU's forms: help2man's usage lines, and the version's copyright and licence.
usage=$(timeout 20 "$bin" --help </dev/null | sed -n '1,4p')
expected_usage="Usage: varnhlot3 [options] [--] [FILE]
  or:  varnhlot3 --check [--roles] [--strict] [--] FILE...
  or:  varnhlot3 --render [--size PIXELS] [--] FILE OUT.png
  or:  varnhlot3 --text [--] FILE"
[ "$usage" = "$expected_usage" ] && echo "ok (the usage lines): GNU's 'or:'" \
    || fail "(the usage lines): $usage"
# Each option of the usage lines leads a line of the help, as help2man reads
# an option's entry; inside brackets it would be taken for text.
timeout 20 "$bin" --help </dev/null >"$work/help"
for option in $(sed -n '1,4p' "$work/help" | grep -oE -e '--?[a-z][a-z-]*' | sort -u); do
    grep -qE -e "^ +(-[a-z], )?$option( |,|\$)" "$work/help" || fail "(the help's entries): no line begins with $option"
done
version=$(timeout 20 "$bin" --version </dev/null | sed -n '2,3p')
licence=$(grep '^Copyright' "$(dirname "$0")/../../LICENSE" | sed 's/(c)/(C)/')
if [ "$version" = "$licence
License MIT: <https://opensource.org/licenses/MIT>." ]; then
    echo "ok (the version's copyright and licence): $licence"
else
    fail "(the version's copyright and licence): $version"
fi

# The help ends, as GNU programs' does, with where to report bugs and the
# home page.
ending=$(timeout 20 "$bin" --help </dev/null | tail -n 2)
if [ "$ending" = "$(printf 'Report bugs to: info@kamayuki.test\nVarnhlot3 home page: <https://kamayuki.test/>')" ]; then
    echo "ok (the help's last lines): where to report bugs, the home page"
else
    fail "(the help's last lines): $ending"
fi

# The stage commands cost what a C tool costs: the program that answers them
# loads no Qt (nor ICU, which Qt brings).
if ldd "$bin" | grep -E -q 'libQt|libicu'; then
    fail "(no Qt for the stage commands): $(ldd "$bin" | grep -E 'libQt|libicu' | head -n 3 | tr '\n' ' ')"
else
    echo "ok (no Qt for the stage commands): $(ldd "$bin" | wc -l) libraries"
fi

finish
