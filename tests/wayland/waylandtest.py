# SPDX-License-Identifier: MIT
"""The editor as a native Wayland client: a private headless Weston, the
editor on it through Qt's Wayland plugin, and its window checked on the
compositor's own screenshots.

    waylandtest.py --binary build/editor/varnhlot3 \\
        --tile-sheet resources/images/maptip.png --chips resources/images CASE

CASE is default_stage or stage_from_command_line. Exits 0 when the window
shows what it should, 1 when not, and 77 (after one line saying why) when
Weston cannot start here.
"""

import argparse
import ctypes
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import stagescreen

SKIP = 77
# Seconds; generous, because other tests may keep the machine busy and a
# sanitizer build starts slowly. The waits end as soon as their condition
# holds, so these only matter when something is wrong.
COMPOSITOR_TIMEOUT = 20
WINDOW_TIMEOUT = 60
SCREEN = (1024, 768)


class CompositorUnavailable(Exception):
    pass


def _die_with_parent(sig):
    """For Popen's preexec_fn: the child gets `sig` when this process ends,
    even when it is killed outright (a test driver's timeout), so no
    compositor or editor outlives the test."""
    def set_signal():
        PR_SET_PDEATHSIG = 1
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, int(sig), 0, 0, 0)
    return set_signal


def _stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def _tail(path, lines=20):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return ""


class Weston:
    """A headless Weston with the pixman renderer, its runtime folder and
    socket private to this test, and the debug protocol that lets
    weston-screenshooter read its screen."""

    def __init__(self, work):
        self._work = work
        self.runtime = os.path.join(work, "runtime")
        os.mkdir(self.runtime)
        os.chmod(self.runtime, 0o700)
        self.socket = f"varnhlot3-test-{os.getpid()}"
        self.log = os.path.join(work, "weston.log")
        self._shots = 0
        if shutil.which("weston") is None:
            raise CompositorUnavailable("weston is not installed (apt-get install weston)")
        env = self.client_environment()
        self.process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--no-config",
             f"--socket={self.socket}", f"--width={SCREEN[0]}", f"--height={SCREEN[1]}",
             "--idle-time=0", f"--log={self.log}"],
            env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.STDOUT, preexec_fn=_die_with_parent(signal.SIGTERM))
        socket_path = os.path.join(self.runtime, self.socket)
        deadline = time.monotonic() + COMPOSITOR_TIMEOUT
        while not os.path.exists(socket_path):
            if self.process.poll() is not None:
                last = _tail(self.log, 1).strip() or "no log"
                raise CompositorUnavailable(f"weston ended with status {self.process.returncode}: {last}")
            if time.monotonic() > deadline:
                self.stop()
                raise CompositorUnavailable(f"weston made no socket within {COMPOSITOR_TIMEOUT} s")
            time.sleep(0.05)

    def client_environment(self):
        """The environment for a program that is to talk to this compositor
        and nothing else: no X display to fall back on, no session bus of
        the tester's desktop."""
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS",
                            "QT_QPA_PLATFORM", "SESSION_MANAGER")}
        home = os.path.join(self._work, "home")
        os.makedirs(home, exist_ok=True)
        env.update({
            "XDG_RUNTIME_DIR": self.runtime,
            "WAYLAND_DISPLAY": self.socket,
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "LC_ALL": "C.UTF-8",
        })
        return env

    def screenshot(self):
        """The file of a new screenshot of the whole screen; the one before
        it is deleted."""
        shutil.rmtree(os.path.join(self._work, "shots", str(self._shots)), ignore_errors=True)
        self._shots += 1
        folder = os.path.join(self._work, "shots", str(self._shots))
        os.makedirs(folder)
        # It writes wayland-screenshot-<date>.png into its current folder.
        done = subprocess.run(["weston-screenshooter"], cwd=folder, env=self.client_environment(),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
        shots = glob.glob(os.path.join(folder, "*.png"))
        if done.returncode != 0 or len(shots) != 1:
            raise AssertionError(f"weston-screenshooter failed (status {done.returncode}): "
                                 f"{done.stderr.decode(errors='replace').strip()}")
        return shots[0]

    def stop(self):
        _stop(self.process)


class Editor:
    def __init__(self, binary, weston, cwd, arguments, log):
        self.log = log
        env = weston.client_environment()
        env["QT_QPA_PLATFORM"] = "wayland"
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen([binary, *arguments], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            preexec_fn=_die_with_parent(signal.SIGKILL))

    def output(self):
        return _tail(self.log, 40)

    def stop(self):
        _stop(self.process)


def wait_for_stage(weston, editor, artwork, cells, failed_shot):
    """Takes screenshots until one shows the editor with `cells` on its map
    and the palette beside it; returns the problems of the last one."""
    deadline = time.monotonic() + WINDOW_TIMEOUT
    while True:
        if editor.process.poll() is not None:
            return [f"the editor ended with status {editor.process.returncode}; its output:\n{editor.output()}"]
        shot = weston.screenshot()
        origin, problems = stagescreen.check(stagescreen.Image.load(shot), artwork, cells)
        if not problems:
            print(f"ok: the map shows the expected stage at {origin} of the screen, the palette beside it")
            return []
        if time.monotonic() > deadline:
            problems = [f"after {WINDOW_TIMEOUT} s: {p}" for p in problems]
            if failed_shot:
                shutil.copyfile(shot, failed_shot)
                problems.append(f"the last screenshot is {failed_shot}")
            return problems
        time.sleep(1)


def a_stage_unlike_the_default():
    """Every chip in every row and column: a map that the default stage,
    shown by an editor that ignored its argument, cannot pass for."""
    return [[(3 * column + 7 * row + 1) % stagescreen.CHIPS for column in range(stagescreen.SIZE)]
            for row in range(stagescreen.SIZE)]


def run_case(case, args, work):
    artwork = stagescreen.Artwork(args.tile_sheet, args.chips)
    cwd = os.path.join(work, "cwd")
    os.mkdir(cwd)
    if case == "default_stage":
        cells, arguments = stagescreen.default_stage(), []
    elif case == "stage_from_command_line":
        cells = a_stage_unlike_the_default()
        with open(os.path.join(cwd, "mixed.st2"), "wb") as f:
            f.write(stagescreen.stage_line(cells))
        # Relative to the editor's current folder, as a shell passes it.
        arguments = ["mixed.st2"]
    else:
        raise SystemExit(f"unknown case {case}")

    try:
        weston = Weston(work)
    except CompositorUnavailable as e:
        print(f"SKIP: Weston cannot start here: {e}")
        return SKIP
    editor = None
    try:
        editor = Editor(args.binary, weston, cwd, arguments, os.path.join(work, "editor.log"))
        failed_shot = None
        if args.failed_shots:
            # Only ever the last failure's, never one from an earlier run.
            failed_shot = os.path.join(args.failed_shots, f"wayland-{case}-failed.png")
            if os.path.exists(failed_shot):
                os.remove(failed_shot)
        problems = wait_for_stage(weston, editor, artwork, cells, failed_shot)
        if not problems and editor.process.poll() is not None:
            problems.append(f"the editor ended with status {editor.process.returncode}")
    finally:
        if editor:
            editor.stop()
        weston.stop()
    for problem in problems:
        print(f"FAIL: {problem}")
    if problems:
        print(f"weston's log ends:\n{_tail(weston.log)}")
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--tile-sheet", required=True)
    parser.add_argument("--chips", required=True, help="folder with tip0.png ... tip9.png")
    parser.add_argument("--failed-shots", help="folder to keep the last screenshot of a failed case in")
    parser.add_argument("case", choices=["default_stage", "stage_from_command_line"])
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="varnhlot3-wayland-") as work:
        return run_case(args.case, args, work)


if __name__ == "__main__":
    sys.exit(main())
